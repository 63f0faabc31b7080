#pragma once

// The services performed for a sale (funServicoPrestadoVenda): the list of "Serviços
// Prestados", the vehicle's bookings, and the writes, each one transaction with its history
// lines in the sale.
#include "platform/db/Money.h"
#include "service_orders/Public.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

namespace exq::db {
class Connection;
}

// A line of the list, as stored (a Null period reads as 01/01/1900).
struct TServicoPrestadoVenda {
    int idServicoPrestadoVenda = 0;
    int idServicoPrestado = 0;
    qint64 idVenda = 0;
    int idFilialPrestadora = 0;
    int qtServicoPrestado = 0;
    exq::Money vlCusto;
    exq::Money vlComissaoExecutante;
    exq::Money vlComissaoAjudante;
    int idCarreiraExecutante = 0;
    int idCarreiraAjudante = 0;
    QString dsDe;
    QString dsPara;
    int idUsuarioCadastro = 0;
    QDateTime dtCadastro;
    QDateTime dtHrInicioVeiculo;
    QDateTime dtHrFimVeiculo;
    int idVeiculo = 0;
    bool flComissaoZerada = false;
    QString nmExecutante; // the executor's name: the employee's, or the one typed
    bool flGeraLink = false;
    // What the list shows besides.
    QString nmServicoPrestado;
    QString nmFilial;
    QString nmAuxiliar;
    QString Veiculo; // number - plate
    QString nmLogin;
    bool kmInformado = false;
    bool periodoInformado = false;
};

namespace exq::sales {

std::vector<TServicoPrestadoVenda> ServicosPrestadosDaVenda(db::Connection& conn, qint64 idVenda);

// The services of sales (the one `excluido` left out) and of orders whose vehicle is `idVeiculo`
// and whose period overlaps [inicio, fim): a booking that ends as this one starts does not.
int ReservasDoVeiculo(db::Connection& conn, int idVeiculo, const QDateTime& inicio, const QDateTime& fim, int excluido);

using exq::service_orders::Autor;
using exq::service_orders::ServicoPrestado;

// Inserts the services (one per vehicle) with a history line each and marks the services a
// daily rate replaced, in one transaction; nothing stays when one fails. The new keys.
QList<int> InsereServicosPrestadosVenda(db::Connection& conn, qint64 idVenda, const QList<ServicoPrestado>& servicos,
                                        const QStringList& historicos, const QList<int>& substituidos,
                                        const Autor& autor);
// Changes the row (its key in idServicoPrestadoOS), marks the replaced services and writes
// the history line, in one transaction.
void AlteraServicoPrestadoVenda(db::Connection& conn, qint64 idVenda, const ServicoPrestado& servico,
                                const QString& historico, const QList<int>& substituidos, const Autor& autor);
void ExcluiServicoPrestadoVenda(db::Connection& conn, qint64 idVenda, int idServicoPrestadoVenda,
                                const QString& historico, const Autor& autor);

} // namespace exq::sales
