#pragma once

// A test that interrupts a long statement on PostgreSQL gives it one that sleeps (pg_sleep) and
// must know when the server runs it: a cancel request sent before reaches nothing. The server's
// own list of sessions (pg_stat_activity) says which are asleep there.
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

} // namespace exq::test
