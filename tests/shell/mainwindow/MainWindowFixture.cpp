/*
 * Counts program exits in encerramentos for the main window's tests, and fills the database and
 * the session they start from. The helpers write through the test's connection, so they need SetUp
 * to have run.
 */
#include "tests/shell/mainwindow/MainWindowFixture.h"

#include "shell/mainwindow/Encerramento.h"

namespace exq::test {

void MainWindowTest::SetUp()
{
    SessionTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it is tested again here.
    if (IsSkipped())
        return;
    resetDialogs();
    exq::mainwindow::DefineSaida([this] { ++encerramentos; });
}

void MainWindowTest::TearDown()
{
    // The handler captures this fixture, so it is replaced before the fixture is destroyed.
    exq::mainwindow::DefineSaida({});
    SessionTest::TearDown();
}

int MainWindowTest::entra(const QString& login)
{
    Cadastro c(db());
    filial = c.filial(QStringLiteral("CENTRO"));
    UsuarioTeste u;
    u.login = login;
    u.filiais = {filial};
    const int id = c.usuario(u);
    Local->idUsuario = id;
    Local->nmLogin = login;
    Local->Nome = u.nome;
    Local->idFilialUsuario = filial;
    Local->Logado = true;
    return id;
}

void defineParametro(db::Connection& c, int id, const char* coluna, const QVariant& valor)
{
    // The numbered parameters may already be in a new database.
    const QString col = QString::fromLatin1(coluna);
    // SQL cannot bind a column name, so it is spliced into the text; zero updated rows means the
    // id is missing and gets inserted.
    if (c.exec(QStringLiteral("UPDATE cntParametro SET %1 = :v WHERE idParametro = :id").arg(col),
               {{":id", id}, {":v", valor}}) == 0)
        c.exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, %1) VALUES (:id, 'P', :v)").arg(col),
               {{":id", id}, {":v", valor}});
}

void MainWindowTest::parametroInteiro(int id, int valor)
{
    defineParametro(db(), id, "vlInteger", valor);
}

void MainWindowTest::parametroTexto(int id, const QString& valor)
{
    defineParametro(db(), id, "vlTexto", valor);
}

} // namespace exq::test
