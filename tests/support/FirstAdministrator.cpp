#include "tests/support/FirstAdministrator.h"

#include "core/Local.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "tests/support/SenhaGuardada.h"

#include <gtest/gtest.h>

namespace exq::test {

QString senhaDoPrimeiroAdministrador()
{
    return QStringLiteral("Primeira#Senha2026");
}

// The set-up stores the password's stored form the program's own derivation made once for this
// test program; the sign-in checks the password against it as every login does.
int EntraComoPrimeiroAdministrador(db::Connection& connection)
{
    const PrimeiroAcesso acesso =
        PreparaPrimeiroAcesso(connection, senhaDoPrimeiroAdministrador(), formaArmazenadaGuardada);
    EXPECT_TRUE(acesso.criado) << "the test's database already had users";
    EXPECT_TRUE(Local->Fazer_Login(acesso.login, senhaDoPrimeiroAdministrador(), acesso.idFilial));
    Local->SelecionaOperacoes();
    return Local->idUsuario;
}

} // namespace exq::test
