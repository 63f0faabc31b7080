// The program run as a child process on a private home: a start that cannot go on ends with a
// Portuguese message and exit code 1 instead of an abort, and the scripted set-up runs
// without any display.
#include "core/services/Senhas.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// What one run of the program left behind. The defaults describe a program that could not be
// started: not finished, CrashExit and code -1, a set of values that no test takes for a normal
// end.
struct Resultado {
    bool terminou = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int codigo = -1;
    QString saida;
    QString erros;
};

// Gives each test its own temporary home and runs the program in it. googletest makes a new
// fixture object for each test, so a test may change `programa` or spoil `dados` without touching
// the next one, and QTemporaryDir removes the folder at the end.
class Inicio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        dados = pasta.filePath(QStringLiteral("dados"));
        // The program is built at the build tree's root (app/CMakeLists.txt), two folders above
        // this test program.
        programa = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../exequorio"));
    }

    QProcessEnvironment ambiente() const
    {
        // Starts from the caller's environment, so that PATH and the like still work, and then
        // redirects what the program reads as home and data folder into the test's own folder. The
        // default-server variable is removed so that a value set in the developer's shell does not
        // reach the child. Tests add further variables to the copy they receive.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), pasta.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dados);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("EXQ_BANCODEDADOS_SERVIDORPADRAO"));
        return env;
    }

    Resultado roda(const QStringList& argumentos, const QProcessEnvironment& env) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(programa, argumentos);
        Resultado r;
        // Returning here leaves the default values in place, so the tests' checks on `terminou` or
        // on the exit code fail.
        if (!p.waitForStarted(10000))
            return r;
        // A program that hangs, for instance on a dialog nobody can close, is killed after 60
        // seconds. The second wait lets the killed process end before its status and output are
        // read; `terminou` stays false, so the timeout remains visible to the test.
        r.terminou = p.waitForFinished(60000);
        if (!r.terminou) {
            p.kill();
            p.waitForFinished();
        }
        r.status = p.exitStatus();
        r.codigo = p.exitCode();
        r.saida = QString::fromUtf8(p.readAllStandardOutput());
        r.erros = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A copy of the program in a folder of the test, so that the folder beside it is ours.
    QString copiaDoPrograma()
    {
        // QFile::copy carries the permissions over, so the copy can be run. Tests that use it must
        // also put the returned path into `programa`, because roda starts whatever that field
        // names.
        const QString pastaDoPrograma = pasta.filePath(QStringLiteral("programa"));
        QDir().mkpath(pastaDoPrograma);
        const QString copia = pastaDoPrograma + QStringLiteral("/exequorio");
        EXPECT_TRUE(QFile::copy(programa, copia));
        return copia;
    }

    // The data folder made unusable: a file stands where the folder should be.
    void dadosInutilizaveis()
    {
        // Opening for writing creates an empty file at the path of the data folder. From then on
        // no folder can be made below that path, whatever the permissions or the user running the
        // tests. It has to be called before anything creates `dados` as a folder.
        QFile arquivo(dados);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }

    QTemporaryDir pasta;
    QString dados;
    QString programa;
};

TEST_F(Inicio, SettingsFileReadableByOthersEndsWithTheMessage)
{
    // The settings file is left empty, so its permissions are the one thing the program can object
    // to. Owner read and write plus read for group and others is mode 644, while the message has
    // to name 600.
    const QString trabalho = dados + QStringLiteral("/Zuzuzorodiz/Exequorio/");
    ASSERT_TRUE(QDir().mkpath(trabalho));
    QFile ini(trabalho + QStringLiteral("Implantacao.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    const Resultado r = roda({}, ambiente());
    ASSERT_TRUE(r.terminou);
    // An abort would be reported as CrashExit. Checking the status apart from the code shows that
    // the program ended by itself, after writing its message.
    EXPECT_EQ(r.status, QProcess::NormalExit) << r.erros.toStdString();
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("pode ser lido por outros usuários"))) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral("chmod 600"))) << r.erros.toStdString();
}

TEST_F(Inicio, WorkingFolderThatCannotBeWrittenEndsWithTheMessage)
{
    // Both places for the working folder are blocked: the data folder, and the folder beside the
    // program. The copy is needed for the second, since a file named Zuzuzorodiz beside the real
    // program would spoil the build tree for the other tests.
    dadosInutilizaveis();
    const QString copia = copiaDoPrograma();
    QFile bloqueio(QFileInfo(copia).path() + QStringLiteral("/Zuzuzorodiz"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly)); // not a folder: nothing can be made below it
    bloqueio.close();

    programa = copia;
    const Resultado r = roda({}, ambiente());
    ASSERT_TRUE(r.terminou);
    EXPECT_EQ(r.status, QProcess::NormalExit) << r.erros.toStdString();
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("Não foi possível criar nem gravar a pasta de trabalho")))
        << r.erros.toStdString();
}

TEST_F(Inicio, SetUpNeedsNoDisplayAndTellsTheFolderBesideTheProgram)
{
    // With the data folder blocked but the folder beside the copy free, the set-up has to fall
    // back to the second one. The last check looks for the database there.
    dadosInutilizaveis();
    programa = copiaDoPrograma();
    QProcessEnvironment env = ambiente();
    // This replaces the offscreen platform that ambiente sets. With xcb and neither DISPLAY nor
    // WAYLAND_DISPLAY, a Qt program that starts its graphical part is aborted, so exit code 0
    // shows that the set-up did not need it.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // and no display to open
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));

    const Resultado r = roda({QStringLiteral("--preparar-banco")}, env);
    ASSERT_TRUE(r.terminou);
    EXPECT_EQ(r.status, QProcess::NormalExit) << r.erros.toStdString();
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    // The fallback is not an error: the notice is expected on the standard output, next to the
    // set-up's other messages, and the code stays 0.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("não pôde ser usada"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Primeiro administrador criado"))) << r.saida.toStdString();
    EXPECT_TRUE(
        QFileInfo::exists(QFileInfo(programa).path() + QStringLiteral("/Zuzuzorodiz/Exequorio/dbZuzuzorodiz.sqlite")));
}

// The set-up alone makes an empty database for a real deployment: none of the demonstration
// deployment's rows, which only the file loaded after it brings (as scripts/run.sh does on a
// machine without a database).
TEST_F(Inicio, TheSetUpAloneLoadsNoDemonstrationRowsAndTheFileLoadsThem)
{
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));
    const Resultado preparo = roda({QStringLiteral("--preparar-banco")}, env);
    ASSERT_EQ(preparo.codigo, 0) << preparo.erros.toStdString();

    const QString arquivo = dados + QStringLiteral("/Zuzuzorodiz/Exequorio/dbZuzuzorodiz.sqlite");
    // One query for each table that the demonstration file must fill. The last two are filtered so
    // that payment form 1 and branches without a bank do not count as demonstration rows; a set-up
    // that leaves such rows still gives 0.
    const QStringList contagens{QStringLiteral("SELECT COUNT(*) FROM estItem"),
                                QStringLiteral("SELECT COUNT(*) FROM funComponente"),
                                QStringLiteral("SELECT COUNT(*) FROM cntServico"),
                                QStringLiteral("SELECT COUNT(*) FROM proDestino"),
                                QStringLiteral("SELECT COUNT(*) FROM dbFolha.folFuncionario"),
                                QStringLiteral("SELECT COUNT(*) FROM tbgFormaPagamento WHERE idFormaPagamento <> 1"),
                                QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE idBanco IS NOT NULL")};
    // Opens the database anew at each call, so the second count sees what the child process wrote
    // in between. The connection is local to the lambda and does not stay open while the program
    // loads the file.
    const auto conta = [&] {
        QList<int> n;
        exq::db::Connection leitor(QStringLiteral("exq_leitor_demo"));
        leitor.open(exq::db::ConnectionSettings::sqlite(arquivo));
        for (const QString& sql : contagens)
            n << leitor.scalar(sql).toInt();
        return n;
    };
    // Compares with a list of as many zeros as there are queries; on a failure the printed list
    // shows by position which table had rows.
    EXPECT_EQ(conta(), QList<int>(contagens.size(), 0));

    const QString demonstracao =
        QCoreApplication::applicationDirPath() + QStringLiteral("/implantacao-demonstracao.sql");
    const Resultado carga = roda({QStringLiteral("--executar-sql"), demonstracao}, env);
    // The exit code is asserted before counting, so a failed load is reported with the program's
    // own error text instead of as a row of zero counts.
    ASSERT_EQ(carga.codigo, 0) << carga.erros.toStdString();
    for (int n : conta())
        EXPECT_GT(n, 0);
}

// The integrity check runs with the program's SQL functions (the folded-search indexes call
// fnFold), changes nothing, and tells a damaged file from a sound one; a database that does
// not exist is not created by it.
TEST_F(Inicio, TheIntegrityCheckTellsASoundDatabaseFromADamagedOne)
{
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));
    const QString arquivo = dados + QStringLiteral("/Zuzuzorodiz/Exequorio/dbZuzuzorodiz.sqlite");

    // This run has to come before the set-up, while there is no database. Besides the code 1 and
    // the message, the file must still be absent afterwards, since opening a missing SQLite file
    // in the usual way would create it.
    const Resultado ausente = roda({QStringLiteral("--verificar-banco")}, env);
    ASSERT_TRUE(ausente.terminou);
    EXPECT_EQ(ausente.codigo, 1);
    EXPECT_TRUE(ausente.erros.contains(QStringLiteral("não existe"))) << ausente.erros.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));

    ASSERT_EQ(roda({QStringLiteral("--preparar-banco")}, env).codigo, 0);
    // The whole file is kept in memory to compare it byte for byte after the check. An unreadable
    // file gives an empty array, which the later comparison would show as a difference.
    const QByteArray antes = [&] {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Resultado sadio = roda({QStringLiteral("--verificar-banco")}, env);
    ASSERT_TRUE(sadio.terminou);
    EXPECT_EQ(sadio.codigo, 0) << sadio.erros.toStdString();
    EXPECT_TRUE(sadio.saida.contains(QStringLiteral("nenhum problema encontrado"))) << sadio.saida.toStdString();
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes) << "the check changed the file";
    }

    // One page of a table with rows overwritten: the file still opens, and the engine's check
    // names the damage.
    qint64 pagina = 0, tamanhoDaPagina = 0;
    {
        // A separate plain connection finds where the table starts in the file. The block ends
        // before removeDatabase because Qt requires that no QSqlDatabase or QSqlQuery still uses
        // the connection when it is removed.
        QSqlDatabase leitor = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exq_leitor"));
        leitor.setDatabaseName(arquivo);
        ASSERT_TRUE(leitor.open());
        QSqlQuery q(leitor);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT (SELECT rootpage FROM sqlite_master WHERE name = 'cntParametro'), "
                                          "(SELECT COUNT(*) FROM cntParametro)")) &&
                    q.next());
        pagina = q.value(0).toLongLong();
        ASSERT_GT(q.value(1).toInt(), 0) << "an empty page would show no damage";
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        tamanhoDaPagina = q.value(0).toLongLong();
        q.finish();
        leitor.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("exq_leitor"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers its pages from 1, hence the minus one. With root page 5 and a page size of
    // 4096 the write starts at 4 * 4096 + 16 = 16400 and covers 4096 - 32 = 4064 bytes, so the
    // first and last 16 bytes of the page stay as they were and no neighbouring page is touched.
    f.seek((pagina - 1) * tamanhoDaPagina + 16);
    f.write(QByteArray(static_cast<int>(tamanhoDaPagina) - 32, '\x5a'));
    // The file object stays open for the second round of damage, so the bytes must be pushed out
    // of its buffer before the child process reads the file.
    f.flush();
    const Resultado umaPagina = roda({QStringLiteral("--verificar-banco")}, env);
    ASSERT_TRUE(umaPagina.terminou);
    EXPECT_EQ(umaPagina.codigo, 1) << umaPagina.saida.toStdString();
    EXPECT_TRUE(umaPagina.erros.contains(QStringLiteral("problema(s) encontrado(s)"))) << umaPagina.erros.toStdString();

    // Pages past the first eight overwritten, the schema's among them: the file cannot even be
    // opened, which the check says, ending with 1.
    const qint64 tamanho = f.size();
    // Makes sure that the loop has something to hit: with more than 65536 bytes, at least the
    // blocks 8 and 15 lie inside the file.
    ASSERT_GT(tamanho, 16 * 4096);
    // Works in blocks of 4096 bytes counted from 0 and takes every seventh: 8, 15, 22 and so on.
    // Block 8 is written from byte 32868. The first eight blocks stay as they are, the file's
    // header among them, so the file is still recognised as SQLite.
    for (qint64 p = 8; p * 4096 < tamanho; p += 7) {
        f.seek(p * 4096 + 100);
        f.write(QByteArray(512, '\x5a'));
    }
    f.close();
    const Resultado danificado = roda({QStringLiteral("--verificar-banco")}, env);
    ASSERT_TRUE(danificado.terminou);
    // Even with damage this heavy the program has to end by itself with a message; a crash inside
    // the check would show here as CrashExit.
    EXPECT_EQ(danificado.status, QProcess::NormalExit);
    EXPECT_EQ(danificado.codigo, 1) << danificado.saida.toStdString();
    EXPECT_TRUE(danificado.erros.contains(QStringLiteral("danificado"))) << danificado.erros.toStdString();
}

// Four set-ups started together on a PostgreSQL database that does not exist, by an owner
// account that may create databases and roles but is no superuser (as on a real server): one
// creates the database, the others wait and then find it; every one ends well, and the grants
// print no warnings. The integrity check then runs on it through the same account.
TEST_F(Inicio, SimultaneousSetUpsOnAMissingPostgresDatabaseWaitForTheOneThatCreatesIt)
{
    // The test needs a running server. Without one it is reported as skipped rather than passed,
    // so a run that did not cover PostgreSQL can be told from one that did.
    if (!exq::test::TestDatabase::postgresConfigured())
        GTEST_SKIP() << "EXQ_TEST_PG is not set: run the tests through scripts/test.sh";
    // Databases and roles belong to the whole server, not to this test's folder. The process id in
    // the names keeps two test runs on the same server from using each other's objects.
    const QString sufixo = QString::number(QCoreApplication::applicationPid());
    const QString banco = QStringLiteral("exq_simultaneo_") + sufixo;
    const QString dono = QStringLiteral("exq_dono_") + sufixo;
    const QString papel = QStringLiteral("exq_estacao_") + sufixo;
    exq::db::Connection admin(QStringLiteral("exq_teste_simultaneo"));
    admin.open(exq::test::TestDatabase::postgresSettings(QStringLiteral("postgres")));
    // The names are made here from digits.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB CREATEROLE NOSUPERUSER").arg(dono));
    // The order matters: PostgreSQL refuses to drop a role that still owns a database or holds
    // grants in it, so the database goes first. FORCE ends sessions that are still connected, and
    // IF EXISTS lets the clean-up work when the set-up created nothing. `admin` is connected to
    // the database "postgres", because a session cannot drop the database it is in.
    const auto limpa = [&] {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));
        admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(papel));
        admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(dono));
    };
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));
    env.insert(QStringLiteral("EXQ_POSTGRESQL_USUARIO"), dono);
    env.insert(QStringLiteral("EXQ_POSTGRESQL_PAPELESTACAO"), papel);
    const QStringList argumentos{QStringLiteral("--preparar-banco"),
                                 QStringLiteral("Servidor=") + qEnvironmentVariable("EXQ_TEST_PG"),
                                 QStringLiteral("Database=") + banco};
    std::vector<std::unique_ptr<QProcess>> processos;
    // All four are started before any is waited for, which is what makes them compete; roda could
    // not be used, as it waits for the end of its process. The unique_ptr is there because a
    // QProcess cannot be copied or moved into the vector.
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(programa, argumentos);
        processos.push_back(std::move(p));
    }
    int criado = 0;
    for (auto& p : processos) {
        // The processes are read in the order of their start, not of their end. That does no harm:
        // QProcess keeps the output of a finished process until it is read.
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString saida = QString::fromUtf8(p->readAllStandardOutput());
        const QString erros = QString::fromUtf8(p->readAllStandardError());
        EXPECT_EQ(p->exitCode(), 0) << erros.toStdString();
        EXPECT_FALSE(erros.contains(QStringLiteral("createdb"))) << erros.toStdString();
        EXPECT_FALSE(erros.contains(QStringLiteral("no privileges were granted"))) << erros.toStdString();
        EXPECT_FALSE(erros.contains(QStringLiteral("WARNING"))) << erros.toStdString();
        // Each process that says it created the database counts one. The sum must be exactly 1: 0
        // would mean that nobody reported it, and 2 that two of them believed they had done it.
        criado += saida.contains(QStringLiteral("criado no servidor")) ? 1 : 0;
    }
    EXPECT_EQ(criado, 1);

    // The check needs amcheck, and the right to run it, from the server's administrator: until
    // then it says what to run and ends with 2; then it checks every index.
    const auto verifica = [&] {
        // Reuses the server and database arguments of the set-up, at positions 1 and 2, with the
        // same environment, so the check runs as the owner account and not as the server's
        // administrator.
        return roda({QStringLiteral("--verificar-banco"), argumentos[1], argumentos[2]}, env);
    };
    // The check is run three times, with one more obstacle removed each time: without the
    // extension it ends with 2, with the extension but without the right to its function again
    // with 2, and with both it ends with 0.
    const Resultado semExtensao = verifica();
    EXPECT_EQ(semExtensao.codigo, 2) << semExtensao.erros.toStdString();
    EXPECT_TRUE(semExtensao.erros.contains(QStringLiteral("CREATE EXTENSION amcheck")))
        << semExtensao.erros.toStdString();
    {
        // This connection goes to the new database, not to "postgres", because an extension is
        // installed in a single database. The grant further down is made through it for the same
        // reason: it concerns this database's own function.
        exq::db::Connection administrador(QStringLiteral("exq_teste_amcheck"));
        administrador.open(exq::test::TestDatabase::postgresSettings(banco));
        administrador.exec(QStringLiteral("CREATE EXTENSION amcheck"));
        const Resultado semDireito = verifica();
        EXPECT_EQ(semDireito.codigo, 2) << semDireito.erros.toStdString();
        EXPECT_TRUE(semDireito.erros.contains(QStringLiteral("GRANT EXECUTE ON FUNCTION")))
            << semDireito.erros.toStdString();
        administrador.exec(
            QStringLiteral("GRANT EXECUTE ON FUNCTION bt_index_check(regclass, boolean) TO %1").arg(dono));
    }
    const Resultado verificado = verifica();
    EXPECT_EQ(verificado.codigo, 0) << verificado.erros.toStdString();
    EXPECT_TRUE(verificado.saida.contains(QStringLiteral("índices verificados"))) << verificado.saida.toStdString();
    EXPECT_TRUE(verificado.saida.contains(QStringLiteral("nenhum problema encontrado")))
        << verificado.saida.toStdString();
    limpa();
}

// An owner's account that may create databases but not roles: the set-up stops asking for the
// workstations' role before it creates anybody, and the run after the server's administrator
// created the role makes the first administrator and shows a password that logs in.
TEST_F(Inicio, ASetUpStoppedForTheWorkstationsRoleNeverLosesTheAdministrator)
{
    if (!exq::test::TestDatabase::postgresConfigured())
        GTEST_SKIP() << "EXQ_TEST_PG is not set: run the tests through scripts/test.sh";
    const QString sufixo = QString::number(QCoreApplication::applicationPid());
    const QString banco = QStringLiteral("exq_sem_papel_") + sufixo;
    const QString dono = QStringLiteral("exq_dono_sem_papel_") + sufixo;
    const QString papel = QStringLiteral("exq_estacao_sem_papel_") + sufixo;
    exq::db::Connection admin(QStringLiteral("exq_teste_sem_papel"));
    admin.open(exq::test::TestDatabase::postgresSettings(QStringLiteral("postgres")));
    // The names are made here from digits.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB NOCREATEROLE NOSUPERUSER").arg(dono));
    // The clean-up sits in a destructor because the asserts below leave the test function early,
    // and the database and roles must go then too. It is declared after `admin`, so it is
    // destroyed first and can still use that connection. Inside, the database is dropped before
    // the roles that own it or have grants in it.
    struct Limpa {
        exq::db::Connection& admin;
        QString banco, papel, dono;
        ~Limpa()
        {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(papel));
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(dono));
        }
    } limpa{admin, banco, papel, dono};
    QProcessEnvironment env = ambiente();
    env.remove(QStringLiteral("EXQ_ADMIN_SENHA")); // the password is generated and shown once
    env.insert(QStringLiteral("EXQ_POSTGRESQL_USUARIO"), dono);
    env.insert(QStringLiteral("EXQ_POSTGRESQL_PAPELESTACAO"), papel);
    const QStringList argumentos{QStringLiteral("--preparar-banco"),
                                 QStringLiteral("Servidor=") + qEnvironmentVariable("EXQ_TEST_PG"),
                                 QStringLiteral("Database=") + banco};

    // The first run has the right to create the database but not the role. It must end with 1 and
    // print the exact statement, with this role's name, that the administrator has to run.
    const Resultado semPapel = roda(argumentos, env);
    ASSERT_TRUE(semPapel.terminou);
    EXPECT_EQ(semPapel.codigo, 1) << semPapel.saida.toStdString();
    EXPECT_TRUE(semPapel.erros.contains(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(papel)))
        << semPapel.erros.toStdString();
    {
        // The query itself shows that the first run got as far as creating the database and its
        // user table. The count of 0 is the point of the test: an administrator created at this
        // stage would make the next run find one and show no password.
        exq::db::Connection leitor(QStringLiteral("exq_teste_sem_papel_leitor"));
        leitor.open(exq::test::TestDatabase::postgresSettings(banco));
        EXPECT_EQ(leitor.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuario")).toInt(), 0)
            << "an administrator was created whose password nobody saw";
    }

    // Plays the part of the server's administrator by doing what the message asked for. The second
    // run uses the same arguments and environment, so the role is the one thing that has changed.
    admin.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(papel));
    const Resultado comPapel = roda(argumentos, env);
    ASSERT_TRUE(comPapel.terminou);
    ASSERT_EQ(comPapel.codigo, 0) << comPapel.erros.toStdString();
    EXPECT_TRUE(comPapel.saida.contains(QStringLiteral("Primeiro administrador criado. Login: admin")))
        << comPapel.saida.toStdString();
    const QString rotulo = QStringLiteral("Senha (anote agora, ela não será mostrada novamente): ");
    const qsizetype inicio = comPapel.saida.indexOf(rotulo);
    // This must be an assert: with the label not found, indexOf gives -1 and the password would be
    // cut from an arbitrary place in the output.
    ASSERT_GE(inicio, 0) << comPapel.saida.toStdString();
    // Takes the text after the label up to the end of that line. From "Senha (...): abc\nFim" the
    // part after the label is "abc\nFim", and section keeps its first field, "abc"; trimmed drops
    // a carriage return or stray blanks.
    const QString senha = comPapel.saida.mid(inicio + rotulo.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    ASSERT_FALSE(senha.isEmpty());
    exq::db::Connection leitor(QStringLiteral("exq_teste_sem_papel_senha"));
    leitor.open(exq::test::TestDatabase::postgresSettings(banco));
    const QString armazenada =
        leitor.scalar(QStringLiteral("SELECT dsSenha FROM segUsuario WHERE nmLogin = 'admin'")).toString();
    // The shown password is checked against the value stored for the login, with the program's own
    // function. This proves that the password printed and the password saved belong together.
    EXPECT_TRUE(exq::senhas::Verifica(senha, armazenada).confere);
}

TEST_F(Inicio, HelpListsTheOptionsAndAnUnknownOptionIsRefused)
{
    const Resultado ajuda = roda({QStringLiteral("--help")}, ambiente());
    ASSERT_TRUE(ajuda.terminou);
    EXPECT_EQ(ajuda.codigo, 0);
    // Each option must appear in the help text; the loop uses EXPECT, so one run names all those
    // that are absent.
    for (const char* opcao :
         {"Login=", "Filial=", "Servidor=", "Database=", "--preparar-banco", "--nova-senha-admin", "--verificar-banco",
          "--executar-sql", "--provisionar-chave-api", "Certificado=", "Chave=", "--copiar-banco", "--restaurar-banco"})
        EXPECT_TRUE(ajuda.saida.contains(QString::fromUtf8(opcao))) << opcao;

    // The argument is the beginning of a real option, --preparar-banco. It must be refused and not
    // completed, since guessing would start a set-up. Code 2 sets a wrong command line apart from
    // code 1, with which the program reports that the work itself failed.
    const Resultado errada = roda({QStringLiteral("--preparar")}, ambiente());
    ASSERT_TRUE(errada.terminou);
    EXPECT_EQ(errada.status, QProcess::NormalExit);
    EXPECT_EQ(errada.codigo, 2);
    // The line break in the expected text makes sure that the option is quoted whole and that
    // nothing follows it.
    EXPECT_TRUE(errada.erros.contains(QStringLiteral("Opção desconhecida: --preparar\n")))
        << errada.erros.toStdString();
}

// A misspelled key is refused with the keys that way of running takes, before any database is
// opened or created; the value after the key is never echoed (it may be a password).
TEST_F(Inicio, AnUnknownKeyIsRefusedWithTheKnownOnes)
{
    // Each case holds a command line, the key that must be named as unknown, and part of the list
    // that must be offered. The lists differ by way of running: the normal start accepts Login=,
    // Senha= and Filial=, while the set-up offers Servidor= and Database=. The first case has two
    // wrong keys, and the first of them is the one expected in the message.
    const struct {
        QStringList argumentos;
        const char* chave;
        const char* aceitas;
    } casos[] = {
        {{QStringLiteral("Servidr=db.example"), QStringLiteral("Databse=outro")},
         "Servidr",
         "Servidor=, Database=, Login=, Senha=, Filial="},
        {{QStringLiteral("Login=admin"), QStringLiteral("Senh=Segredo#2026")}, "Senh", "Login="},
        {{QStringLiteral("--preparar-banco"), QStringLiteral("Databse=outro")}, "Databse", "Servidor=, Database="},
        {{QStringLiteral("--provisionar-chave-api"), QStringLiteral("Certificad=x.pem")},
         "Certificad",
         "Servidor=, Database=, Certificado=, Chave="},
    };
    for (const auto& c : casos) {
        // Adds the command line to each failure message, since all cases share the same checks.
        SCOPED_TRACE(c.argumentos.join(QLatin1Char(' ')).toStdString());
        const Resultado r = roda(c.argumentos, ambiente());
        ASSERT_TRUE(r.terminou);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_TRUE(r.erros.contains(QStringLiteral("Chave desconhecida: %1=\n").arg(QString::fromUtf8(c.chave))))
            << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.aceitas))) << r.erros.toStdString();
        // This bites in the second case, where the misspelled "Senh" carries a password. The
        // message may quote the key up to the equals sign but not what comes after it.
        EXPECT_FALSE(r.erros.contains(QStringLiteral("Segredo#2026"))) << r.erros.toStdString();
        // The refusal has to come before the database step. As roda uses the same private home for
        // all cases, a database made by one of them would also be noticed in the later ones.
        EXPECT_FALSE(QDir(dados).exists(QStringLiteral("Zuzuzorodiz/Exequorio/dbZuzuzorodiz.sqlite")));
    }
}

// The bank's client certificate and key go into the database through the administrator's
// command: the key sealed with the client secret, so the database file holds no PEM key.
TEST_F(Inicio, TheBankKeyIsProvisionedSealedByTheCommand)
{
    const QString certificado = pasta.filePath(QStringLiteral("cliente.pem"));
    const QString chave = pasta.filePath(QStringLiteral("cliente.key"));
    QProcess openssl;
    // Makes a self-signed certificate with a fresh key on the P-256 curve, valid for two days.
    // -nodes leaves the key file unencrypted, so the program can read it without a passphrase and
    // the test can look for its text later.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), chave, QStringLiteral("-out"), certificado, QStringLiteral("-subj"),
                   QStringLiteral("/CN=Cliente"), QStringLiteral("-days"), QStringLiteral("2")});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    QFile arquivoDaChave(chave);
    ASSERT_TRUE(arquivoDaChave.open(QIODevice::ReadOnly));
    const QByteArray linhaDaChave = arquivoDaChave.readAll().split('\n').value(1);
    ASSERT_FALSE(linhaDaChave.isEmpty());

    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("EXQ_APIITAU_CLIENTID"), QStringLiteral("5c1d2a7e-0b8f-4e51-9a0c-2f6d3e4b5a69"));
    const QString opcao = QStringLiteral("--provisionar-chave-api");
    const QString comCertificado = QStringLiteral("Certificado=") + certificado;
    const QString comChave = QStringLiteral("Chave=") + chave;
    // Each case spoils one thing: no key argument, a key file that does not exist, a file that is
    // PEM but holds a certificate, and finally good files without the client secret. comSegredo
    // tells whether the secret is given, so that the first three are not refused for lacking it.
    const struct {
        QStringList argumentos;
        bool comSegredo;
        const char* diz;
    } recusas[] = {
        {{opcao, comCertificado}, true, "Informe o arquivo Chave (Chave=<arquivo PEM>)."},
        {{opcao, comCertificado, QStringLiteral("Chave=") + pasta.filePath(QStringLiteral("nada.key"))},
         true,
         "nada.key não existe."},
        {{opcao, comCertificado, QStringLiteral("Chave=") + certificado}, true, "não traz uma chave privada PEM"},
        {{opcao, comCertificado, comChave}, false, "Falta ApiItau/SegredoCliente em Implantacao.ini."},
    };
    for (const auto& c : recusas) {
        // Works on a copy, so the secret given to one case does not remain for the last one, which
        // depends on its absence.
        QProcessEnvironment e = env;
        if (c.comSegredo)
            e.insert(QStringLiteral("EXQ_APIITAU_SEGREDOCLIENTE"), QStringLiteral("segredo-do-cliente"));
        const Resultado r = roda(c.argumentos, e);
        ASSERT_TRUE(r.terminou);
        EXPECT_EQ(r.codigo, 1) << r.saida.toStdString();
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.diz))) << r.erros.toStdString();
    }

    env.insert(QStringLiteral("EXQ_APIITAU_SEGREDOCLIENTE"), QStringLiteral("segredo-do-cliente"));
    const Resultado r = roda({opcao, comCertificado, comChave}, env);
    ASSERT_TRUE(r.terminou);
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("gravados para o client id 5c1d2a7e-0b8f-4e51-9a0c-2f6d3e4b5a69")))
        << r.saida.toStdString();
    // The raw bytes are searched instead of querying a table, so a copy of the key in any column
    // or leftover page of the main file would be found.
    QFile banco(dados + QStringLiteral("/Zuzuzorodiz/Exequorio/dbZuzuzorodiz.sqlite"));
    ASSERT_TRUE(banco.open(QIODevice::ReadOnly));
    const QByteArray bytes = banco.readAll();
    EXPECT_TRUE(bytes.contains("BEGIN CERTIFICATE"));
    EXPECT_TRUE(bytes.contains("v1:"));
    // Searching for "PRIVATE KEY" without BEGIN catches the variants of the heading, such as an EC
    // one. The next check covers the key's body stored without its heading.
    EXPECT_FALSE(bytes.contains("PRIVATE KEY"));
    EXPECT_FALSE(bytes.contains(linhaDaChave));
}

// The files of the embedded database (main file and catalogs) with their bytes.
QList<QByteArray> bytesDosArquivos(const QString& arquivoPrincipal)
{
    QList<QByteArray> todos;
    for (const QString& arquivo : exq::db::Connection::sqliteFiles(arquivoPrincipal)) {
        QFile f(arquivo);
        // A file that cannot be read adds an empty entry instead of being left out. The positions
        // stay the same for two lists, so comparing them sets each file against its own
        // counterpart.
        todos << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return todos;
}

// Runs one statement on an embedded database file with a plain SQLite connection.
void executaNoArquivo(const QString& arquivo, const QString& sql)
{
    // Qt wants a connection removed after the objects using it are gone, hence the inner block:
    // the query and the database object end there, and removeDatabase follows. The name is free
    // again afterwards, so the helper can be called repeatedly, one call after the other.
    const QString nome = QStringLiteral("exq_escreve_arquivo");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// A value read from an embedded database's main file; -1 when it cannot be read.
qlonglong valorNoArquivo(const QString& arquivo, const QString& sql)
{
    const QString nome = QStringLiteral("exq_le_arquivo");
    qlonglong valor = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        // Opened read-only, SQLite neither changes the file nor creates one that is absent; the
        // open then fails and the result stays -1, which no COUNT can give.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                valor = q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return valor;
}

// The copy and the restore as a deployment runs them: a copy into the default folder and into
// one named on the command line, both checked; the restore refused while an instance has the
// database open, then done, the current files kept aside; the restored database passes the
// program's own check.
TEST_F(Inicio, CopyAndRestoreFromTheCommandLine)
{
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));
    const QString trabalho = dados + QStringLiteral("/Zuzuzorodiz/Exequorio");
    const QString arquivo = trabalho + QStringLiteral("/dbZuzuzorodiz.sqlite");
    ASSERT_EQ(roda({QStringLiteral("--preparar-banco")}, env).codigo, 0);
    // The row is a marker that tells the two databases apart. It is in the database while the
    // copies are made and deleted afterwards, so a count of 1 later means the restored content and
    // 0 the current one.
    executaNoArquivo(arquivo, QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES ('COPIADA', 0)"));

    const Resultado padrao = roda({QStringLiteral("--copiar-banco")}, env);
    ASSERT_TRUE(padrao.terminou);
    EXPECT_EQ(padrao.codigo, 0) << padrao.erros.toStdString();
    EXPECT_TRUE(padrao.saida.contains(QStringLiteral("gravada e verificada em ") + trabalho +
                                      QStringLiteral("/Copias/Exequorio-")))
        << padrao.saida.toStdString();
    // The folder is not created by the test, so the command has to make it. In the command line
    // the path simply follows the option, without a key.
    const QString fora = pasta.filePath(QStringLiteral("pendrive"));
    const Resultado nomeada = roda({QStringLiteral("--copiar-banco"), fora}, env);
    EXPECT_EQ(nomeada.codigo, 0) << nomeada.erros.toStdString();
    // Hidden folders are listed as well, so a working folder left behind by the copy would raise
    // the count above 1.
    const QStringList copias = QDir(fora).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(copias.size(), 1);
    // The name is the program's name followed by groups of 4, 2, 2 and 6 digits. The pattern is
    // anchored at both ends, so a name with a suffix for an unfinished copy would not match.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Exequorio-\\d{4}-\\d{2}-\\d{2}-\\d{6}$")).match(copias.first()).hasMatch())
        << copias.first().toStdString();
    const QString copia = QDir(fora).filePath(copias.first());

    executaNoArquivo(arquivo, QStringLiteral("DELETE FROM tbgFilial WHERE nmFilial = 'COPIADA'"));
    {
        // An instance of the program has the database open: the restore is refused.
        exq::db::Connection aberta(QStringLiteral("exq_instancia_aberta"));
        // A connection held by the test itself stands in for another instance. It lives in this
        // block, so it is gone before the restore that has to succeed.
        aberta.open(exq::db::ConnectionSettings::sqlite(arquivo));
        const Resultado recusada = roda({QStringLiteral("--restaurar-banco"), copia}, env);
        EXPECT_EQ(recusada.codigo, 1);
        EXPECT_TRUE(recusada.erros.contains(QStringLiteral("aberto em outra instância")))
            << recusada.erros.toStdString();
    }
    // The count is still 0: the refused restore did not put the copy's row back, so it stopped
    // before replacing the main file.
    EXPECT_EQ(valorNoArquivo(arquivo, QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'COPIADA'")), 0);

    const Resultado restaurada = roda({QStringLiteral("--restaurar-banco"), copia}, env);
    EXPECT_EQ(restaurada.codigo, 0) << restaurada.erros.toStdString();
    EXPECT_TRUE(restaurada.saida.contains(QStringLiteral("guardados em ") + trabalho +
                                          QStringLiteral("/Antes-da-restauracao-")))
        << restaurada.saida.toStdString();
    EXPECT_EQ(valorNoArquivo(arquivo, QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'COPIADA'")), 1);
    const Resultado verificada = roda({QStringLiteral("--verificar-banco")}, env);
    EXPECT_EQ(verificada.codigo, 0) << verificada.erros.toStdString();

    // Without a folder the command line is incomplete, which gives code 2. A copy asked of a
    // server gives 1 instead: the command line is well formed, but the program leaves that work to
    // pg_dump and says so.
    const Resultado semPasta = roda({QStringLiteral("--restaurar-banco")}, env);
    EXPECT_EQ(semPasta.codigo, 2);
    EXPECT_TRUE(semPasta.erros.contains(QStringLiteral("Informe a pasta da cópia"))) << semPasta.erros.toStdString();
    const Resultado servidor =
        roda({QStringLiteral("--copiar-banco"), QStringLiteral("Servidor=db.exemplo:5432")}, env);
    EXPECT_EQ(servidor.codigo, 1);
    EXPECT_TRUE(servidor.erros.contains(QStringLiteral("pg_dump"))) << servidor.erros.toStdString();
}

// A copy killed at any moment leaves the database as it was and no folder that looks like a
// whole copy unless that copy is whole; the next copy clears what the killed one left.
TEST_F(Inicio, ACopyKilledAtAnyMomentLeavesNoWholeLookingCopy)
{
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));
    const QString trabalho = dados + QStringLiteral("/Zuzuzorodiz/Exequorio");
    const QString arquivo = trabalho + QStringLiteral("/dbZuzuzorodiz.sqlite");
    ASSERT_EQ(roda({QStringLiteral("--preparar-banco")}, env).codigo, 0);
    // Some tens of megabytes in the main file and a catalog: the copy takes long enough to be
    // cut at many points.
    executaNoArquivo(arquivo, QStringLiteral("CREATE TABLE tstLastro (b BLOB)"));
    // The recursive query counts from 1 to 48 and stores a blob of 1048576 random bytes for each
    // number, 48 MiB in all. With the 16 MiB put into the catalog below, the copy has some 64 MiB
    // to write across two files, so a cut can also fall between them.
    executaNoArquivo(arquivo,
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 48) "
                                    "INSERT INTO tstLastro SELECT randomblob(1048576) FROM n"));
    // sqliteFiles gives the main file at position 0 and the catalogs after it, so position 1 is
    // the first catalog.
    const QString catalogo = exq::db::Connection::sqliteFiles(arquivo).at(1);
    executaNoArquivo(catalogo, QStringLiteral("CREATE TABLE tstLastro (b BLOB)"));
    executaNoArquivo(catalogo,
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16) "
                                    "INSERT INTO tstLastro SELECT randomblob(1048576) FROM n"));
    // Taken after the filling, this is the reference for two things: the live database, which must
    // not change, and each folder that bears a copy's name.
    const QList<QByteArray> antes = bytesDosArquivos(arquivo);
    const QString copiasEm = pasta.filePath(QStringLiteral("copias"));

    QElapsedTimer relogio;
    // Times one undisturbed run, the program's start included, to know where the cuts must fall on
    // this machine. The result is removed so that the loop begins without any copy.
    relogio.start();
    ASSERT_EQ(roda({QStringLiteral("--copiar-banco"), copiasEm}, env).codigo, 0);
    const qint64 inteira = relogio.elapsed();
    QDir(copiasEm).removeRecursively();

    // Allows a further number after the time, so a copy whose name has such an ending is also held
    // to be whole.
    const QRegularExpression pareceInteira(QStringLiteral("^Exequorio-\\d{4}-\\d{2}-\\d{2}-\\d{6}(-\\d+)?$"));
    for (int corte = 0; corte < 12; ++corte) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(programa, {QStringLiteral("--copiar-banco"), copiasEm});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Spreads twelve cuts evenly over the measured time. If a whole run took 1200 ms, they
        // fall after 0, 100, 200 and so on up to 1100 ms, the first of them as soon as the process
        // has started.
        QThread::msleep(static_cast<unsigned long>(inteira * corte / 12));
        // On Unix this sends SIGKILL, which the program cannot catch, so none of its own clean-up
        // runs. What is then on the disk is what a power cut or a forced end would leave to the
        // next start.
        p.kill();
        p.waitForFinished(30000);
        EXPECT_EQ(bytesDosArquivos(arquivo), antes) << "cut " << corte << " changed the database";
        // Hidden folders are left out of this list on purpose: remains of a cut copy may stay
        // under a hidden name, as long as no folder with a visible name is incomplete. A run that
        // finished before its cut leaves a whole copy, which passes.
        for (const QString& nome : QDir(copiasEm).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            ASSERT_TRUE(pareceInteira.match(nome).hasMatch()) << nome.toStdString();
            // A folder with a copy's name is a whole, sound copy.
            const QString principal = QDir(copiasEm).filePath(nome) + QStringLiteral("/dbZuzuzorodiz.sqlite");
            EXPECT_EQ(bytesDosArquivos(principal), antes) << "cut " << corte << ": " << nome.toStdString();
            // Removed after the comparison, so that each round judges its own result and the count
            // after the last copy can be 1.
            QDir(QDir(copiasEm).filePath(nome)).removeRecursively();
        }
    }
    ASSERT_EQ(roda({QStringLiteral("--copiar-banco"), copiasEm}, env).codigo, 0);
    // This time hidden folders are listed too. Finding one folder in all shows that the last copy
    // removed what the killed ones had left.
    const QStringList restantes = QDir(copiasEm).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(restantes.size(), 1) << restantes.join(u' ').toStdString();
    EXPECT_TRUE(pareceInteira.match(restantes.first()).hasMatch());
}

// Every table's row count and the sums of its money columns (vl...), by schema and table.
QMap<QString, QString> contagensESomas(exq::db::Connection& c)
{
    // Schema names are put in lower case because PostgreSQL stores names written without quotes
    // that way, and information_schema returns them as stored.
    QStringList esquemas{QStringLiteral("public")};
    for (const QString& catalogo : exq::db::Connection::catalogs())
        esquemas << catalogo.toLower();
    QMap<QString, QStringList> dinheiro;
    QStringList tabelas;
    {
        // The query gives one row for each money column of a table. The left join keeps tables
        // without such a column, with a null in the third place, so they are still counted by
        // their rows.
        QSqlQuery q(c.database());
        q.exec(QStringLiteral("SELECT t.table_schema, t.table_name, c.column_name FROM information_schema.tables t "
                              "LEFT JOIN information_schema.columns c ON c.table_schema = t.table_schema AND "
                              "c.table_name = t.table_name AND c.column_name LIKE 'vl%' AND c.data_type IN "
                              "('bigint', 'integer', 'numeric', 'smallint') WHERE t.table_type = 'BASE TABLE' AND "
                              "t.table_schema IN ('") +
               esquemas.join(QStringLiteral("', '")) + QStringLiteral("') ORDER BY 1, 2, 3"));
        while (q.next()) {
            const QString tabela = q.value(0).toString() + u'.' + q.value(1).toString();
            // A table with three money columns comes back three times; it enters the list once,
            // while each of its columns is added to `dinheiro`.
            if (!tabelas.contains(tabela))
                tabelas << tabela;
            if (!q.value(2).isNull())
                dinheiro[tabela] << q.value(2).toString();
        }
    }
    QMap<QString, QString> resultado;
    for (const QString& tabela : tabelas) {
        // The row count comes first and the sums follow in the order of the column names, so the
        // first word of each result is the count. COALESCE turns the null sum of an empty table
        // into 0. A table with 900 rows and sums 5 and 7 gives "900 5 7".
        QStringList colunas{QStringLiteral("COUNT(*)")};
        for (const QString& coluna : dinheiro.value(tabela))
            colunas << QStringLiteral("COALESCE(SUM(%1), 0)").arg(coluna);
        QSqlQuery q(c.database());
        // Names read from the server's catalogue.
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), tabela)) || !q.next()) {
            // A table that cannot be read stays in the map with a word in place of numbers, so it
            // differs from a table that was read in the other database.
            resultado[tabela] = QStringLiteral("erro");
            continue;
        }
        QStringList valores;
        for (int i = 0; i < colunas.size(); ++i)
            valores << q.value(i).toString();
        resultado[tabela] = valores.join(u' ');
    }
    return resultado;
}

// The README's copy of a PostgreSQL deployment, as it stands: the schema owner dumps the
// database (orders, their instalments, payments) with pg_dump -Fc, makes a new database,
// restores the dump into it in one transaction; the program's check passes on it and every
// table holds the same rows and money.
TEST_F(Inicio, PostgresDumpAndRestoreAsTheReadmeSays)
{
    if (!exq::test::TestDatabase::postgresConfigured())
        GTEST_SKIP() << "EXQ_TEST_PG is not set: run the tests through scripts/test.sh";
    const QString pgDump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    const QString pgRestore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    const QString createdb = QStandardPaths::findExecutable(QStringLiteral("createdb"));
    // The tools are asserted, not skipped: where a PostgreSQL server is configured for the tests,
    // the client programs are expected as well, and the message tells where they come from.
    ASSERT_FALSE(pgDump.isEmpty() || pgRestore.isEmpty() || createdb.isEmpty())
        << "PostgreSQL's client tools come with the postgresql package (scripts/install-deps.sh)";
    const QString sufixo = QString::number(QCoreApplication::applicationPid());
    const QString banco = QStringLiteral("exq_copiado_") + sufixo;
    const QString restaurado = QStringLiteral("exq_restaurado_") + sufixo;
    const QString dono = QStringLiteral("exq_dono_copia_") + sufixo;
    const QString papel = QStringLiteral("exq_estacao_copia_") + sufixo;
    exq::db::Connection admin(QStringLiteral("exq_teste_copia_pg"));
    admin.open(exq::test::TestDatabase::postgresSettings(QStringLiteral("postgres")));
    // The names are made here from digits.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB CREATEROLE NOSUPERUSER").arg(dono));
    // Both databases are dropped before the roles, since the owner role cannot go while it owns
    // one of them. A name that was not created yet is passed over by IF EXISTS.
    const auto limpa = [&] {
        for (const QString& b : {banco, restaurado})
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(b));
        admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(papel));
        admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(dono));
    };
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));
    env.insert(QStringLiteral("EXQ_POSTGRESQL_USUARIO"), dono);
    env.insert(QStringLiteral("EXQ_POSTGRESQL_PAPELESTACAO"), papel);
    const QString servidor = QStringLiteral("Servidor=") + qEnvironmentVariable("EXQ_TEST_PG");
    const Resultado preparo =
        roda({QStringLiteral("--preparar-banco"), servidor, QStringLiteral("Database=") + banco}, env);
    ASSERT_EQ(preparo.codigo, 0) << preparo.erros.toStdString();

    const exq::db::ConnectionSettings alvo = exq::test::TestDatabase::postgresSettings(banco);
    {
        exq::db::Connection c(QStringLiteral("exq_preenche_copia_pg"));
        // The rows are written by the schema's owner, as a copy of the usual settings with another
        // user. One transaction holds them all; without the commit at the end, the original would
        // be counted empty.
        exq::db::ConnectionSettings comoDono = alvo;
        comoDono.user = dono;
        c.open(comoDono);
        exq::db::Transaction tx(c);
        c.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial) VALUES (900, 'FILIAL DA COPIA')"));
        // Makes the people 100001 to 100300. The orders below take them from both ends: order i is
        // asked for by 100000 + i for the deceased 100301 - i, so order 1 pairs 100001 with
        // 100300. The two are never the same person, as i = 301 - i has no whole solution.
        c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) "
                              "SELECT 100000 + i, 'PESSOA ' || i, 1 FROM generate_series(1, 300) i"));
        c.exec(
            QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) SELECT 100000 + i FROM generate_series(1, 300) i"));
        c.exec(QStringLiteral(
            "INSERT INTO funOS (idOS, cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, "
            "idFilialCadastro, idFilialDestino) SELECT 50000 + i, i, TIMESTAMP '2025-01-01' + i * "
            "INTERVAL '1 hour', 1, 100000 + i, 100000 + 301 - i, 900, 900 FROM generate_series(1, 300) i"));
        // Three instalments an order, odd cents, two in three paid (some with a discount).
        c.exec(
            QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, vlDesconto, dtPago, "
                           "vlPago, idTipoFatura) SELECT 70000 + i * 3 + k, '00' || k, DATE '2025-02-01' + k * 30, "
                           "10000 + i * 7 + k, CASE WHEN i % 5 = 0 THEN 123 END, CASE WHEN (i + k) % 3 <> 0 THEN "
                           "TIMESTAMP '2025-02-01' END, CASE WHEN (i + k) % 3 <> 0 THEN 10000 + i * 7 + k - "
                           "CASE WHEN i % 5 = 0 THEN 123 ELSE 0 END END, 4 FROM generate_series(1, 300) i "
                           "CROSS JOIN generate_series(0, 2) k"));
        // Links the instalments by the formula that made their ids. For i = 5 and k = 0 the id is
        // 70015 on order 50005: 10000 + 35 + 0 = 10035, with a discount of 123 because 5 is a
        // multiple of 5, and paid with 9912 because 5 % 3 is not 0. Ids do not collide, since k
        // runs from 0 to 2 within a step of 3.
        c.exec(
            QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, nnDocumento) SELECT 70000 + i * 3 + k, 50000 + i, "
                           "CAST(i AS VARCHAR) FROM generate_series(1, 300) i CROSS JOIN generate_series(0, 2) k"));
        tx.commit();
    }
    QMap<QString, QString> original;
    {
        exq::db::Connection c(QStringLiteral("exq_le_original_pg"));
        c.open(alvo);
        original = contagensESomas(c);
    }
    // Guards the comparison further down: two empty maps would be equal as well. The first word of
    // each entry is the row count, here 300 orders and 300 * 3 = 900 instalments.
    ASSERT_EQ(original.value(QStringLiteral("public.funos")).section(u' ', 0, 0), QStringLiteral("300"));
    ASSERT_EQ(original.value(QStringLiteral("public.cntfatura")).section(u' ', 0, 0), QStringLiteral("900"));

    // The README's commands, with the test cluster's host and port.
    const QString host = alvo.host;
    const QString porta = QString::number(alvo.port);
    const QString dump = pasta.filePath(QStringLiteral("copia.dump"));
    // Runs one client tool and expects code 0. The argument list goes to the program directly,
    // without a shell, so no quoting is needed. A failure is recorded with the tool's own error
    // output and the test goes on, so the clean-up at the end is still reached.
    const auto ferramenta = [&](const QString& executavel, const QStringList& argumentos) {
        QProcess p;
        p.start(executavel, argumentos);
        EXPECT_TRUE(p.waitForFinished(120000)) << executavel.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << executavel.toStdString() << ": " << p.readAllStandardError().toStdString();
    };
    ferramenta(pgDump, {QStringLiteral("-Fc"), QStringLiteral("-h"), host, QStringLiteral("-p"), porta,
                        QStringLiteral("-U"), dono, QStringLiteral("-d"), banco, QStringLiteral("-f"), dump});
    // The new database is made by the owner account itself, with -O naming it as owner, so the
    // restore needs no administrator.
    ferramenta(createdb, {QStringLiteral("-h"), host, QStringLiteral("-p"), porta, QStringLiteral("-U"), dono,
                          QStringLiteral("-O"), dono, restaurado});
    // With a single transaction and an end at the first error, the restore puts back everything or
    // nothing; a partly filled database cannot be taken for a good one.
    ferramenta(pgRestore, {QStringLiteral("-h"), host, QStringLiteral("-p"), porta, QStringLiteral("-U"), dono,
                           QStringLiteral("-d"), restaurado, QStringLiteral("--single-transaction"),
                           QStringLiteral("--exit-on-error"), dump});
    {
        // The integrity check's extension, as the server's administrator gives it.
        exq::db::Connection administrador(QStringLiteral("exq_teste_amcheck_copia"));
        // The original database was not given this extension in the test, so the dump cannot bring
        // it. It has to be created in the restored database, and the owner given the right to its
        // function, before the check can end with 0.
        administrador.open(exq::test::TestDatabase::postgresSettings(restaurado));
        administrador.exec(QStringLiteral("CREATE EXTENSION amcheck"));
        administrador.exec(
            QStringLiteral("GRANT EXECUTE ON FUNCTION bt_index_check(regclass, boolean) TO %1").arg(dono));
    }
    const Resultado verificado =
        roda({QStringLiteral("--verificar-banco"), servidor, QStringLiteral("Database=") + restaurado}, env);
    EXPECT_EQ(verificado.codigo, 0) << verificado.erros.toStdString();
    EXPECT_TRUE(verificado.saida.contains(QStringLiteral("nenhum problema encontrado")))
        << verificado.saida.toStdString();
    {
        exq::db::Connection c(QStringLiteral("exq_le_restaurado_pg"));
        c.open(exq::test::TestDatabase::postgresSettings(restaurado));
        const QMap<QString, QString> copia = contagensESomas(c);
        // The keys are compared first, so a table that is in one database alone is noticed in
        // either direction. The loop then compares table by table, which names the one whose rows
        // or sums differ.
        EXPECT_EQ(copia.keys(), original.keys());
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            EXPECT_EQ(copia.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The workstations' role keeps its grants on the restored database: a desk reads it.
    {
        exq::db::ConnectionSettings estacao = exq::test::TestDatabase::postgresSettings(restaurado);
        // The new account has no rights of its own: it is a member of the workstations' role and
        // reads through it. Roles live in the server and not in the dump, so what is tested is
        // that the dump brought back the grants made to that role.
        admin.exec(QStringLiteral("CREATE ROLE exq_mesa_%1 LOGIN IN ROLE %2").arg(sufixo, papel));
        estacao.user = QStringLiteral("exq_mesa_") + sufixo;
        exq::db::Connection mesa(QStringLiteral("exq_mesa_restaurada"));
        mesa.open(estacao);
        EXPECT_EQ(mesa.scalar(QStringLiteral("SELECT COUNT(*) FROM funOS")).toInt(), 300);
    }
    // `limpa` does not know this extra role, so it is dropped here, after the block above has
    // ended its connection.
    admin.exec(QStringLiteral("DROP ROLE IF EXISTS exq_mesa_%1").arg(sufixo));
    limpa();
}

} // namespace
