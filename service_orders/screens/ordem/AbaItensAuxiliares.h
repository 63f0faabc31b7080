#pragma once

// The tab "Itens Auxiliares" of the order screen: the auxiliary items lent with the order, added one at a time and
// removed by ticking them.
#include "service_orders/screens/ordem/AbaOS.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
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
    QPushButton* btn1 = nullptr;
    QTreeWidget* lvItensAux = nullptr;
    QCheckBox* chkTodosItens = nullptr;
    QPushButton* btn3 = nullptr;

    // The tab shown, with the list query open: the order's items and the catalog.
    void tsItemAuxiliarShow();
    // The order's items, each ticked when "Marcar/Desmarcar todos" is.
    void MontaItensAuxiliares();
    // The catalog's items by name; the first one chosen.
    void MontaCbbItemAuxiliar();
    // "Adicionar Item": the chosen item with the quantity typed (a whole number, 0 or more) and
    // its history line, together.
    void btn1Click();
    // "Excluir Item": every ticked item and its history line in one transaction; on a failure
    // none is removed.
    void btn3Click();
    // "Marcar/Desmarcar todos": every row takes the box's state.
    void chkTodosItensClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

} // namespace exq::service_orders
