#pragma once

#include "platform/db/Procedures.h"

namespace exq::db {

// A procedure refuses an operation (Retorno -1) saying why, in words the user reads; the
// reason travels as the output "Motivo", which a refused call still hands back.
inline void refuse(ProcedureCall& call, const QString& reason)
{
    call.out(QStringLiteral("Motivo"), reason);
    call.setRetorno(-1);
}

// Why the last run of the procedure refused, when it said; empty otherwise.
inline QString refusalReason(const StoredProc& sp)
{
    return sp.Retorno() == -1 ? sp.output(QStringLiteral("Motivo")).toString() : QString();
}

} // namespace exq::db
