#pragma once

// Rows the sale screens test by key. A deployment may number its rows otherwise, so each key is
// a deployment setting, seeded with the system's own number. (The auditing groups are in
// sales/GruposAuditoria.h.)

namespace exq::sales {

// The kind of representative a sale may be given (setting "Vendas/TipoRepresentante", seeded 2).
int TipoRepresentanteVenda();

} // namespace exq::sales
