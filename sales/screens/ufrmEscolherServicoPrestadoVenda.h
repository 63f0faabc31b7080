#pragma once

// "Serviços Prestados na OS" for a sale: the order's performed-service dialog (kind, branch,
// executor, assistant, route with its road distance, vehicles and period, the daily-rate
// chooser) with the sale's checks and premiums. It writes nothing: the sale's "Serviços
// Prestados" stores what it returns, the replaced services' marks with it.
#include "service_orders/Public.h"

class TfrmEscolherServicoPrestadoVenda : public exq::service_orders::TfrmEscolherServicoPrestado {
    Q_OBJECT
public:
    explicit TfrmEscolherServicoPrestadoVenda(QWidget* parent = nullptr);

    // The sale's names of the order dialog's fields.
    int& idServicoPrestadoVenda = idServicoPrestadoOS; // 0 for a new service
    int& idFilialPrestadora = idfilialPrestadora;
    int idStatusVenda = 0;
    bool flPossuiSegundoVeiculo = false;

    // The vehicle is booked, in the first vehicle's period, by another service of a sale (the
    // one being changed left out) or of an order.
    bool VerificaVeiculoOcupado();

    void btnSalvarClick() override;

private:
    bool confereExecutante(const Veiculo& v);
    bool confereTraslado(const Veiculo& v, const QString& semVeiculo);
    bool conferePeriodo(const Veiculo& v);
    // The premiums of one vehicle: the executor's by the hours worked, else by the band that
    // holds half the distance, else the kind's; the assistant's by the band, else the kind's.
    bool calculaPremios(const Veiculo& v, exq::Money& executante, exq::Money& ajudante);
};
