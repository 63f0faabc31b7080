#pragma once

// The tab "Histórico de Cobrança" of the order screen: the collection history of the order.
#include "service_orders/screens/AbaOS.h"

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaHistoricoCobranca : public AbaOS {
    Q_OBJECT
public:
    AbaHistoricoCobranca(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* lvHistoricoCobranca = nullptr;
    QPushButton* btnDadosSolicitante = nullptr;
};

} // namespace exq::service_orders
