#pragma once

// Rows the sale screens test by key. A deployment may number its rows otherwise, so each key is
// a deployment setting, seeded with the system's own number. (The auditing groups are in
// sales/GruposAuditoria.h.)

namespace exq::sales {

// The kind of representative a sale may be given (setting "Vendas/TipoRepresentante", seeded 2).
int TipoRepresentanteVenda();

// The payment form that "Geração das Faturas" offers only to the holders of right 103110021
// (setting "Vendas/FormaPagamentoRestrita", seeded 4).
int FormaPagamentoRestritaVenda();

// The payment form of the instalments whose older generic boleto (tbgBoleto) the counter
// settlement marks for cancellation (setting "Vendas/FormaPagamentoBoletoGenerico", seeded 4).
int FormaPagamentoBoletoGenericoVenda();

} // namespace exq::sales
