#pragma once

// The auditing groups: only their users change a discount a sale or budget line already has.
// A deployment may number its groups otherwise, so the list is a deployment setting
// ("Vendas/GruposAuditoria"), seeded with the system's groups (93 and 14).
#include <QList>

namespace exq::db {
class Connection;
}

namespace exq::sales {

QList<int> GruposAuditoria();

// The user belongs to one of the auditing groups.
bool UsuarioDaAuditoria(exq::db::Connection& conn, int idUsuario);

} // namespace exq::sales
