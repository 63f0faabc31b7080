#pragma once

// The tab "Itens Auxiliares" of the order screen: the auxiliary items of the order.
// Its lists and buttons are filled and handled by the work that owns them; until then the
// buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QLineEdit;
class QTreeWidget;

namespace exq {
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class AbaItensAuxiliares : public QObject {
    Q_OBJECT
public:
    AbaItensAuxiliares(QWidget* pagina, TEstadoOS& estado);

    exq::QueryCombo* cbbItemAux = nullptr;
    QLineEdit* edtqtdItemAux = nullptr;
    QTreeWidget* lvItensAux = nullptr;

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
