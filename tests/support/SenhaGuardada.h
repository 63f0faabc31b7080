#pragma once

#include <QString>

namespace exq::test {

// The stored form senhas::Gera made of `senha`, made once per build of the test program and
// kept beside it (ProgramCache): the first set-up of every signing-in test and the other users the
// fixtures make store it instead of deriving the same password again, a tenth of a second of CPU
// each. Each test's sign-in still checks the password against it through the real login.
QString formaArmazenadaGuardada(const QString& senha);

} // namespace exq::test
