#pragma once

// A test that interrupts a long statement on PostgreSQL, or holds one at a lock, must know when
// the server has it there: a cancel request sent before reaches nothing, a lock let go before
// holds nobody. The server's own list of sessions (pg_stat_activity) says what each waits on.
#include "platform/db/Connection.h"

#include <QString>

#include <chrono>

namespace exq::test {

// How many statements of other sessions on `observador`'s database are asleep in pg_sleep right
// now (PostgreSQL), read anew at each call, even within a transaction.
int SonosNoBanco(db::Connection& observador);

// Runs the window's thread's events until exactly `quantos` statements of other sessions on
// `observador`'s database are asleep in pg_sleep, and says whether they came. Running out of
// `guarda` fails the test, naming `oQue` and what the database's sessions were doing then.
bool EsperaSonoNoBanco(db::Connection& observador, const QString& oQue,
                       std::chrono::milliseconds guarda = std::chrono::seconds(30), int quantos = 1);

// The same for statements of other sessions waiting for a lock another holds: of the kind
// `trava` names ("advisory", "transactionid", "tuple", ...), or of any kind when empty.
bool EsperaTravaNoBanco(db::Connection& observador, const QString& oQue, const QString& trava = {},
                        std::chrono::milliseconds guarda = std::chrono::seconds(30), int quantos = 1);

} // namespace exq::test
