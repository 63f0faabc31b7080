#pragma once

// "Cobertura": what the plan of the order's contract pays for, one card per coverage of its
// plan services (unique and administrative ones), in name order.
#include "core/ufrmSimples.h"

namespace exq {
class CardStack;
}

namespace exq::service_orders {

class TfrmCobertura : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCobertura(QWidget* parent = nullptr);

    int idOS = 0;
    exq::CardStack* ScrollBox1;

    // Rebuilds the cards from the database.
    void MontaCoberturas();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};

} // namespace exq::service_orders
