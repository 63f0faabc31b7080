#pragma once

// The tab "Componentes" of the order screen: the order's components, fees, future-use credits and totals, and
// "Cobertura".
#include "service_orders/screens/AbaOS.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaComponentes : public AbaOS {
    Q_OBJECT
public:
    AbaComponentes(QWidget* pagina, HostOS& host, TEstadoOS& estado);

    // The right of "Ajuda de Custo" (the button's Tag).
    static constexpr qint64 kDireitoAjudaDeCusto = 104260000;

    QLabel* lblTipoOs = nullptr;
    QTreeWidget* lsvComponentes = nullptr;
    QTreeWidget* lvUsoFuturo = nullptr;
    QLabel* LblTotal = nullptr;
    QPushButton* btnDescontoComp = nullptr;
    QPushButton* btnComissionar = nullptr;
    QPushButton* btnAddcredito = nullptr;
    QPushButton* btnRemoverCredito = nullptr;
    QPushButton* btnCobertura = nullptr;

    // "Ajuda de Custo" needs its right: without it the order's components are not configured
    // for commission and the button is disabled.
    void AplicaDireitoDeComissionar();

    // "Cobertura": the coverage cards of the order's contract.
    void btnCoberturaClick();

public Q_SLOTS:
    // The caption of the order type.
    void AoMudarTipoOS(const QString& nome);

Q_SIGNALS:
    // The order's totals changed.
    void TotaisMudaram();

private:
    EstadoComponentes& Estado;
};

} // namespace exq::service_orders
