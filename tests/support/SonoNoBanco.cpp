/*
 * Finds out from a second connection whether other sessions of the same database have reached a
 * given wait, by counting them in pg_stat_activity. The public functions only choose the type and
 * name of the wait; one shared query counts, and one shared loop repeats it through EsperaAte
 * until the count fits. The observing connection must be free to run queries meanwhile, so it
 * cannot be the one whose statement is being waited for.
 */
#include "tests/support/SonoNoBanco.h"

#include "platform/db/Query.h"
#include "tests/support/EsperaAte.h"

#include <QStringList>

namespace exq::test {
namespace {

// How many sessions on `observador`'s database, other than its own, wait on something of the
// type `tipo` (pg_stat_activity's wait_event_type): on `evento` itself, or on any when empty.
int QuantosEsperam(db::Connection& observador, const QString& tipo, const QString& evento)
{
    // The view keeps its first reading for the rest of a transaction unless told otherwise.
    observador.scalar(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    // An empty `evento` becomes NULL in NULLIF, so COALESCE compares wait_event with itself and
    // each session with the right type counts. With "PgSleep" only that wait does.
    return observador
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND pid <> pg_backend_pid() AND wait_event_type = :tipo "
                               "AND wait_event = COALESCE(NULLIF(:evento, ''), wait_event)"),
                {{":tipo", tipo}, {":evento", evento.isNull() ? QStringLiteral("") : evento}})
        .toInt();
}

bool EsperaNoBanco(db::Connection& observador, const QString& tipo, const QString& evento, const QString& oQue,
                   std::chrono::milliseconds guarda, int quantos)
{
    // The count must match exactly: with `quantos` 1, two sleeping sessions do not end the wait.
    return EsperaAte([&] { return QuantosEsperam(observador, tipo, evento) == quantos; }, oQue, guarda,
                     [&] {
                         // Builds the text for the failure message, listing the other sessions
                         // whatever they wait on, so that one stuck elsewhere shows up too.
                         QStringList sessoes;
                         db::Query q(
                             observador,
                             QStringLiteral("SELECT state, COALESCE(wait_event_type, ''), COALESCE(wait_event, ''), "
                                            "left(query, 120) FROM pg_stat_activity WHERE datname = current_database() "
                                            "AND pid <> pg_backend_pid() ORDER BY pid"));
                         // The four values go into a single arg call, so a "%2" inside a session's
                         // SQL is not taken for a placeholder.
                         while (q.next())
                             sessoes << QStringLiteral("[%1, waiting on %2 '%3'] %4")
                                            .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString());
                         // Counted again here, so the number can differ from the list read just
                         // before. The sessions go in last, because their SQL may itself contain
                         // "%1".
                         return QStringLiteral("%1 waiting of %2 wanted; sessions: %3")
                             .arg(QuantosEsperam(observador, tipo, evento))
                             .arg(quantos)
                             .arg(sessoes.isEmpty() ? QStringLiteral("none") : sessoes.join(QStringLiteral("; ")));
                     });
}

// pg_sleep's wait, and a lock's.
const QString kTempo = QStringLiteral("Timeout");
// Paired with kTempo, since PostgreSQL reports pg_sleep as the event PgSleep of type Timeout.
const QString kSono = QStringLiteral("PgSleep");
const QString kTrava = QStringLiteral("Lock");

} // namespace

// A single reading that does not wait; zero means nobody is asleep at this moment.
int SonosNoBanco(db::Connection& observador)
{
    return QuantosEsperam(observador, kTempo, kSono);
}

bool EsperaSonoNoBanco(db::Connection& observador, const QString& oQue, std::chrono::milliseconds guarda, int quantos)
{
    return EsperaNoBanco(observador, kTempo, kSono, oQue, guarda, quantos);
}

// `trava` is passed on as the event's name, so leaving it empty accepts a wait on whatever kind of
// lock.
bool EsperaTravaNoBanco(db::Connection& observador, const QString& oQue, const QString& trava,
                        std::chrono::milliseconds guarda, int quantos)
{
    return EsperaNoBanco(observador, kTrava, trava, oQue, guarda, quantos);
}

} // namespace exq::test
