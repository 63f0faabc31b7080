#pragma once

// The tab "Histórico de Cobrança" of the order screen: the collection history of the order.
// Its lists and buttons are filled and handled by the work that owns them; until then the
// buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaHistoricoCobranca : public QObject {
    Q_OBJECT
public:
    AbaHistoricoCobranca(QWidget* pagina, TEstadoOS& estado);

    QTreeWidget* lvHistoricoCobranca = nullptr;
    QPushButton* btnDadosSolicitante = nullptr;

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
