#pragma once

#include <QList>

namespace exq::contracts {

// The payment methods the order's payment plan offers only to users holding the right to the
// restricted methods. They are rows of the deployment's own payment-method registry, so their
// keys are a deployment setting ("PlanoDePagamento/FormasPagamentoRestritas", seeded "21,6").
QList<int> FormasPagamentoRestritasDoPlano();

} // namespace exq::contracts
