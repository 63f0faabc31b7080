#pragma once

// Rows the sale and budget screens test by key. A deployment may number its rows otherwise, so
// each key is a deployment setting, seeded with the system's own number.
#include <QList>

namespace exq::sales {

// The user groups of the auditors, who may discount a line that has a discount already
// (setting "Vendas/GruposAuditoria", seeded 93 and 14).
QList<int> GruposAuditoria();
// Whether the signed-in user belongs to one of them.
bool UsuarioAuditor();
// The component whose value is typed as its "Valor" in the component chooser: the chooser's own
// setting ("OrdemServico/ComponenteValor", seeded 1405), read the same way.
int ComponenteValor();
// The kind of representative a sale may be given (setting "Vendas/TipoRepresentante", seeded 2).
int TipoRepresentanteVenda();

} // namespace exq::sales
