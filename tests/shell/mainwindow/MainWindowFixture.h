#pragma once

#include "tests/shell/login/LoginFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDateTime>

namespace exq::test {

// Sets a numbered parameter's value column, adding the row when missing.
void defineParametro(db::Connection& c, int id, const char* coluna, const QVariant& valor);

// Session tests of the main window's pieces: the exit path is observed instead of leaving
// the event loop, and the server clock is pinned.
class MainWindowTest : public SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A logged-in user (session fields set directly) with a branch; returns idUsuario.
    int entra(const QString& login = QStringLiteral("maria"));
    void parametroInteiro(int id, int valor);
    void parametroTexto(int id, const QString& valor);

    int encerramentos = 0;
    int filial = 0;
};

} // namespace exq::test
