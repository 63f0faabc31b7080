#pragma once

// The tab "Documentos" of the order screen: the files attached to the order and the analysis request of an order
// outside the area.
#include "service_orders/screens/AbaOS.h"

class QPushButton;
class QTreeWidget;
class QWidget;

namespace exq::service_orders {

class AbaDocumentos : public AbaOS {
    Q_OBJECT
public:
    AbaDocumentos(QWidget* pagina, HostOS& host, TEstadoOS& estado);

    QTreeWidget* lvAnexos = nullptr;
    QWidget* pnlDocumentos = nullptr;
    QPushButton* btnEnviaAnalise = nullptr;
    QPushButton* btnrenviaAnalise = nullptr;

    // The amount released to an out-of-area order (0 when Null).
    void Carrega(const TQueryLista& linha) override;
    // The analysis panel shows for an order outside the area.
    void MostraPainelDeAnalise(bool mostra);

private:
    EstadoDocumentos& Estado;
};

} // namespace exq::service_orders
