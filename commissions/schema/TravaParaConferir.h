#pragma once

// A procedure that checks the table's rows before it writes (no overlapping band, no second row
// of a pair) holds the table against the other workstations' writers from the check to its
// commit. SQLite's transaction already holds the writer lock from its start; PostgreSQL takes a
// lock that readers pass and other writers of the table wait on. Call it inside the procedure's
// transaction (a procedure registered as writing many rows has one of its own).
#include "platform/db/Procedures.h"

namespace exq::commissions {

inline void TravaParaConferir(exq::db::ProcedureCall& call, const char* tabela)
{
    if (call.db().engine() == exq::db::Engine::Postgres)
        call.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(QLatin1String(tabela)));
}

} // namespace exq::commissions
