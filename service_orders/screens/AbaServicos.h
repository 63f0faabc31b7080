#pragma once

// The tab "Serviços" of the order screen: the components bought from third parties for an order outside the area.
#include "service_orders/screens/AbaOS.h"

class QLabel;
class QTreeWidget;

namespace exq::service_orders {

class AbaServicos : public AbaOS {
    Q_OBJECT
public:
    AbaServicos(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QLabel* lblTiposOsForaAtuacao = nullptr;
    QTreeWidget* lvServicosForaAtuacao = nullptr;

public Q_SLOTS:
    // The caption of the order type.
    void AoMudarTipoOS(const QString& nome);
};

} // namespace exq::service_orders
