#pragma once

// The tab "Traslado Aéreo" of the order screen: the documents of an air transfer.
// Its lists and buttons are filled and handled by the work that owns them; until then the
// buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaTrasladoAereo : public QObject {
    Q_OBJECT
public:
    AbaTrasladoAereo(QWidget* pagina, TEstadoOS& estado);

    QTreeWidget* lvDocumentosTrasladoAereo = nullptr;
    QPushButton* btnImprimirTrasladoAereo = nullptr;

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
