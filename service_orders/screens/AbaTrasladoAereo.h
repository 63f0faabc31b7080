#pragma once

// The tab "Traslado Aéreo" of the order screen: the documents of an air transfer.
#include "service_orders/screens/AbaOS.h"

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaTrasladoAereo : public AbaOS {
    Q_OBJECT
public:
    AbaTrasladoAereo(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* lvDocumentosTrasladoAereo = nullptr;
    QPushButton* btnImprimirTrasladoAereo = nullptr;
};

} // namespace exq::service_orders
