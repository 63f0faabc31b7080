#pragma once

// The tab "Parcelas" of the order screen: the order's instalments and payment links.
#include "service_orders/screens/AbaOS.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaParcelas : public AbaOS {
    Q_OBJECT
public:
    AbaParcelas(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* LsvParcelas = nullptr;
    QCheckBox* chbMarcarDesmarcarTodas = nullptr;
    QPushButton* btnGerarParcelas = nullptr;
    QPushButton* btnIncluirParcela = nullptr;
    QPushButton* btnExcluirParcela = nullptr;
    QPushButton* btnAlteraFormaPagamento = nullptr;

public Q_SLOTS:
    // An applicant was chosen: the applicant's other orders with unpaid invoices are told.
    void VerificaFaturasAbertasSolicitante() {}
};

} // namespace exq::service_orders
