#pragma once

// The tab "Detalhamento" of the order screen: the services performed for the order with the total distance, and the
// tracking link.
#include "service_orders/screens/AbaOS.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaDetalhamento : public AbaOS {
    Q_OBJECT
public:
    AbaDetalhamento(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* lvlTraslado = nullptr;
    QLineEdit* txtTransladoKgTotal1 = nullptr;
    QPushButton* btnIncluirServico = nullptr;
    QPushButton* btnAlterarServico = nullptr;
    QPushButton* btnLinkRastreamento = nullptr;

    // The total distance is never typed.
    void Habilita(TOperacao op) override;
};

} // namespace exq::service_orders
