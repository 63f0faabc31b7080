#pragma once

// The tab "Itens Auxiliares" of the order screen: the auxiliary items of the order.
#include "service_orders/screens/AbaOS.h"

class QLineEdit;
class QTreeWidget;

namespace exq {
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class AbaItensAuxiliares : public AbaOS {
    Q_OBJECT
public:
    AbaItensAuxiliares(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    exq::QueryCombo* cbbItemAux = nullptr;
    QLineEdit* edtqtdItemAux = nullptr;
    QTreeWidget* lvItensAux = nullptr;
};

} // namespace exq::service_orders
