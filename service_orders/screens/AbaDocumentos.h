#pragma once

// The tab "Documentos" of the order screen: the files attached to the order and the analysis request of an order
// outside the area. Its lists and buttons are filled and handled by the work that owns them; until then the buttons
// stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace exq::service_orders {

class AbaDocumentos : public QObject {
    Q_OBJECT
public:
    AbaDocumentos(QWidget* pagina, TEstadoOS& estado);

    QTreeWidget* lvAnexos = nullptr;
    QWidget* pnlDocumentos = nullptr;
    QPushButton* btnEnviaAnalise = nullptr;
    QPushButton* btnrenviaAnalise = nullptr;

    // The amount released to an out-of-area order, reset when its time is over. Filled by the work that owns this tab.
    void ZeraValorLiberado() {}
    // The name of the order's death-certificate file. Filled by the work that owns this tab.
    void CarregaCertidao() {}

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
