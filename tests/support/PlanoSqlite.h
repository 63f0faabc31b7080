#pragma once
// The steps of SQLite's plan for a statement, so a test can tell which table drives a join.

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace exq::test {

// Each step's detail as EXPLAIN QUERY PLAN gives it ("SCAN M", "SEARCH P USING …").
inline QStringList passosDoPlano(db::Connection& c, const QString& sql, const db::SqlParams& params = {})
{
    db::Query plano(c, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    QStringList passos;
    while (plano.next())
        passos << plano.text(QStringLiteral("detail"));
    return passos;
}

// Whether a step of the plan walks the persons (alias P) instead of reaching them by key.
inline bool percorreAsPessoas(const QStringList& passos)
{
    for (const QString& passo : passos)
        if (passo.startsWith(QStringLiteral("SCAN P ")) || passo == QStringLiteral("SCAN P"))
            return true;
    return false;
}

} // namespace exq::test
