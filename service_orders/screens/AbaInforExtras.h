#pragma once

// The tab "Infor. Extras" of the order screen: the compliments and complaints of the order and its after-service calls.
// Its lists and buttons are filled and handled by the work that owns them; until then the
// buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaInforExtras : public QObject {
    Q_OBJECT
public:
    AbaInforExtras(QWidget* pagina, TEstadoOS& estado);

    QTreeWidget* lstInforExtras = nullptr;
    QTreeWidget* lvObservacoesInforExtras = nullptr;
    QPushButton* btnIncluirElogioReclamacao = nullptr;
    QPushButton* btnAlterarElogioReclamacao = nullptr;
    QPushButton* btnScript = nullptr;

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
