#pragma once

// A step of an operation that runs in one transaction: the procedure runs, and a refusal
// (Retorno -1) fails the whole operation as a database error would, so nothing of it stays.
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"

namespace exq::service_orders {

inline void ExecutaOuFalha(db::StoredProc& sp)
{
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw db::DbError(QStringLiteral("O procedimento %1 não gravou o que lhe foi pedido.").arg(sp.name()));
}

} // namespace exq::service_orders
