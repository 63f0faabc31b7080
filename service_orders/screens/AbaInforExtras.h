#pragma once

// The tab "Infor. Extras" of the order screen: the compliments and complaints of the order and its after-service calls.
#include "service_orders/screens/AbaOS.h"

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaInforExtras : public AbaOS {
    Q_OBJECT
public:
    AbaInforExtras(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* lstInforExtras = nullptr;
    QTreeWidget* lvObservacoesInforExtras = nullptr;
    QPushButton* btnIncluirElogioReclamacao = nullptr;
    QPushButton* btnAlterarElogioReclamacao = nullptr;
    QPushButton* btnScript = nullptr;
};

} // namespace exq::service_orders
