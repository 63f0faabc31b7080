#pragma once

// The tab "Parcelas" of the order screen: the order's instalments and payment links.
// Its lists and buttons are filled and handled by the work that owns them; until then the
// buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaParcelas : public QObject {
    Q_OBJECT
public:
    AbaParcelas(QWidget* pagina, TEstadoOS& estado);

    QTreeWidget* LsvParcelas = nullptr;
    QCheckBox* chbMarcarDesmarcarTodas = nullptr;
    QPushButton* btnGerarParcelas = nullptr;
    QPushButton* btnIncluirParcela = nullptr;
    QPushButton* btnExcluirParcela = nullptr;
    QPushButton* btnAlteraFormaPagamento = nullptr;

    // The applicant's other orders with open invoices, told to the user. Filled by the work that owns this tab.
    void VerificaFaturasAbertasSolicitante() {}

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
