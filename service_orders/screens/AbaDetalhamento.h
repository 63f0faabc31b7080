#pragma once

// The tab "Detalhamento" of the order screen: the services performed for the order with the total distance, and the
// tracking link. Its lists and buttons are filled and handled by the work that owns them; until then the buttons stay
// visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaDetalhamento : public QObject {
    Q_OBJECT
public:
    AbaDetalhamento(QWidget* pagina, TEstadoOS& estado);

    QTreeWidget* lvlTraslado = nullptr;
    QLineEdit* txtTransladoKgTotal1 = nullptr;
    QPushButton* btnIncluirServico = nullptr;
    QPushButton* btnAlterarServico = nullptr;
    QPushButton* btnLinkRastreamento = nullptr;

    // The performed services of the order and the total distance. Filled by the work that owns this tab.
    void MontaServicosPrestados() {}

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
