#pragma once

// The tab "Componentes" of the order screen: the order's components, fees, future-use credits and totals, and
// "Cobertura". Its lists and buttons are filled and handled by the work that owns them; until then the buttons stay
// visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaComponentes : public QObject {
    Q_OBJECT
public:
    AbaComponentes(QWidget* pagina, TEstadoOS& estado);

    QLabel* lblTipoOs = nullptr;
    QTreeWidget* lsvComponentes = nullptr;
    QTreeWidget* lvUsoFuturo = nullptr;
    QLabel* LblTotal = nullptr;
    QPushButton* btnDescontoComp = nullptr;
    QPushButton* btnComissionar = nullptr;
    QPushButton* btnAddcredito = nullptr;
    QPushButton* btnRemoverCredito = nullptr;
    QPushButton* btnCobertura = nullptr;

    // The order's components and totals. Filled by the work that owns this tab.
    void MontaComponentes() {}

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
