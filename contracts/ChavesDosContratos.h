#pragma once

#include <QList>

namespace exq::contracts {

// Rows of a deployment's own registries that the contracts test by key. Each is a deployment
// setting seeded with the system's numbers, so a deployment that numbers them otherwise names its
// own.

// The payment methods the order's payment plan offers only to users holding the right to the
// restricted methods ("PlanoDePagamento/FormasPagamentoRestritas", seeded 21,6).
QList<int> FormasPagamentoRestritasDoPlano();

// The commercial system's sale types that re-admit a contract, counted by the plan invoice
// generation ("Faturamento/TiposVendaReadesao", seeded 122,125).
QList<int> TiposVendaReadesao();

} // namespace exq::contracts
