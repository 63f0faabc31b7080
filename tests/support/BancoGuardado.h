#pragma once

// A copy of a test's database kept by the test process under a name, for the next tests of a
// suite whose data costs much to make and which only read it: SQLite copied page by page into
// a connection in memory, PostgreSQL as a database of the test cluster the next tests' databases
// are copied from (the cluster is thrown away at the end of the run). No query may be open on
// the test's connection.
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"

#include <QString>

namespace exq::test {

void GuardaBanco(db::Connection& conexao, const TestDatabase& banco, const QString& nome);
// The test's database replaced by the copy kept under the name (the connection opened on it
// again); false, with nothing changed, when this process keeps none.
bool RestauraBanco(db::Connection& conexao, const TestDatabase& banco, const QString& nome);

} // namespace exq::test
