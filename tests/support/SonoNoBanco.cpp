#include "tests/support/SonoNoBanco.h"

#include "platform/db/Query.h"
#include "tests/support/EsperaAte.h"

#include <QStringList>

namespace exq::test {

int SonosNoBanco(db::Connection& observador)
{
    // The view keeps its first reading for the rest of a transaction unless told otherwise.
    observador.scalar(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    return observador
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep' "
                               "AND datname = current_database() AND pid <> pg_backend_pid()"))
        .toInt();
}

bool EsperaSonoNoBanco(db::Connection& observador, const QString& oQue, std::chrono::milliseconds guarda, int quantos)
{
    return EsperaAte(
        [&] { return SonosNoBanco(observador) == quantos; }, oQue, guarda,
        [&] {
            QStringList sessoes;
            db::Query q(observador,
                        QStringLiteral("SELECT state, COALESCE(wait_event, ''), left(query, 120) FROM pg_stat_activity "
                                       "WHERE datname = current_database() AND pid <> pg_backend_pid() ORDER BY pid"));
            while (q.next())
                sessoes << QStringLiteral("[%1, waiting on '%2'] %3")
                               .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            return QStringLiteral("%1 asleep of %2 wanted; sessions: %3")
                .arg(SonosNoBanco(observador))
                .arg(quantos)
                .arg(sessoes.isEmpty() ? QStringLiteral("none") : sessoes.join(QStringLiteral("; ")));
        });
}

} // namespace exq::test
