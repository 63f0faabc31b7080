#pragma once

#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::test {

// The password the tests give the first administrator of a fresh database.
QString senhaDoPrimeiroAdministrador();

// Runs the real first set-up on the test's fresh database and signs the session (`Local`) in
// as its first administrator, with the rights the set-up gave: nothing is granted here.
// Returns the administrator's idPessoa.
int EntraComoPrimeiroAdministrador(db::Connection& connection);

} // namespace exq::test
