#pragma once

// The tab "Serviços" of the order screen: the components bought from third parties for an order outside the area.
// Its lists and buttons are filled and handled by the work that owns them; until then the
// buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QLabel;
class QTreeWidget;

namespace exq::service_orders {

class AbaServicos : public QObject {
    Q_OBJECT
public:
    AbaServicos(QWidget* pagina, TEstadoOS& estado);

    QLabel* lblTiposOsForaAtuacao = nullptr;
    QTreeWidget* lvServicosForaAtuacao = nullptr;

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
