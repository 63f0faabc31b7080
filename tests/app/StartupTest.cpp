// The program run as a child process on a private home: a start that cannot go on ends with a
// Portuguese message and exit code 1 instead of an abort, and the scripted set-up runs
// without any display.
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Resultado {
    bool terminou = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int codigo = -1;
    QString saida;
    QString erros;
};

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
        if (!p.waitForStarted(10000))
            return r;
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
        const QString pastaDoPrograma = pasta.filePath(QStringLiteral("programa"));
        QDir().mkpath(pastaDoPrograma);
        const QString copia = pastaDoPrograma + QStringLiteral("/exequorio");
        EXPECT_TRUE(QFile::copy(programa, copia));
        return copia;
    }

    // The data folder made unusable: a file stands where the folder should be.
    void dadosInutilizaveis()
    {
        QFile arquivo(dados);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }

    QTemporaryDir pasta;
    QString dados;
    QString programa;
};

TEST_F(Inicio, SettingsFileReadableByOthersEndsWithTheMessage)
{
    const QString trabalho = dados + QStringLiteral("/Zuzuzorodiz/Exequorio/");
    ASSERT_TRUE(QDir().mkpath(trabalho));
    QFile ini(trabalho + QStringLiteral("Implantacao.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    const Resultado r = roda({}, ambiente());
    ASSERT_TRUE(r.terminou);
    EXPECT_EQ(r.status, QProcess::NormalExit) << r.erros.toStdString();
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("pode ser lido por outros usuários"))) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral("chmod 600"))) << r.erros.toStdString();
}

TEST_F(Inicio, WorkingFolderThatCannotBeWrittenEndsWithTheMessage)
{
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
    dadosInutilizaveis();
    programa = copiaDoPrograma();
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // and no display to open
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("EXQ_ADMIN_SENHA"), QStringLiteral("Forte#Senha2026"));

    const Resultado r = roda({QStringLiteral("--preparar-banco")}, env);
    ASSERT_TRUE(r.terminou);
    EXPECT_EQ(r.status, QProcess::NormalExit) << r.erros.toStdString();
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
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
    const QStringList contagens{QStringLiteral("SELECT COUNT(*) FROM estItem"),
                                QStringLiteral("SELECT COUNT(*) FROM funComponente"),
                                QStringLiteral("SELECT COUNT(*) FROM cntServico"),
                                QStringLiteral("SELECT COUNT(*) FROM proDestino"),
                                QStringLiteral("SELECT COUNT(*) FROM dbFolha.folFuncionario"),
                                QStringLiteral("SELECT COUNT(*) FROM tbgFormaPagamento WHERE idFormaPagamento <> 1"),
                                QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE idBanco IS NOT NULL")};
    const auto conta = [&] {
        QList<int> n;
        exq::db::Connection leitor(QStringLiteral("exq_leitor_demo"));
        leitor.open(exq::db::ConnectionSettings::sqlite(arquivo));
        for (const QString& sql : contagens)
            n << leitor.scalar(sql).toInt();
        return n;
    };
    EXPECT_EQ(conta(), QList<int>(contagens.size(), 0));

    const QString demonstracao =
        QCoreApplication::applicationDirPath() + QStringLiteral("/implantacao-demonstracao.sql");
    const Resultado carga = roda({QStringLiteral("--executar-sql"), demonstracao}, env);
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

    const Resultado ausente = roda({QStringLiteral("--verificar-banco")}, env);
    ASSERT_TRUE(ausente.terminou);
    EXPECT_EQ(ausente.codigo, 1);
    EXPECT_TRUE(ausente.erros.contains(QStringLiteral("não existe"))) << ausente.erros.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));

    ASSERT_EQ(roda({QStringLiteral("--preparar-banco")}, env).codigo, 0);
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
    f.seek((pagina - 1) * tamanhoDaPagina + 16);
    f.write(QByteArray(static_cast<int>(tamanhoDaPagina) - 32, '\x5a'));
    f.flush();
    const Resultado umaPagina = roda({QStringLiteral("--verificar-banco")}, env);
    ASSERT_TRUE(umaPagina.terminou);
    EXPECT_EQ(umaPagina.codigo, 1) << umaPagina.saida.toStdString();
    EXPECT_TRUE(umaPagina.erros.contains(QStringLiteral("problema(s) encontrado(s)"))) << umaPagina.erros.toStdString();

    // Pages past the first eight overwritten, the schema's among them: the file cannot even be
    // opened, which the check says, ending with 1.
    const qint64 tamanho = f.size();
    ASSERT_GT(tamanho, 16 * 4096);
    for (qint64 p = 8; p * 4096 < tamanho; p += 7) {
        f.seek(p * 4096 + 100);
        f.write(QByteArray(512, '\x5a'));
    }
    f.close();
    const Resultado danificado = roda({QStringLiteral("--verificar-banco")}, env);
    ASSERT_TRUE(danificado.terminou);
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
    if (!exq::test::TestDatabase::postgresConfigured())
        GTEST_SKIP() << "EXQ_TEST_PG is not set: run the tests through scripts/test.sh";
    const QString sufixo = QString::number(QCoreApplication::applicationPid());
    const QString banco = QStringLiteral("exq_simultaneo_") + sufixo;
    const QString dono = QStringLiteral("exq_dono_") + sufixo;
    const QString papel = QStringLiteral("exq_estacao_") + sufixo;
    exq::db::Connection admin(QStringLiteral("exq_teste_simultaneo"));
    admin.open(exq::test::TestDatabase::postgresSettings(QStringLiteral("postgres")));
    // The names are made here from digits.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB CREATEROLE NOSUPERUSER").arg(dono));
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
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(programa, argumentos);
        processos.push_back(std::move(p));
    }
    int criado = 0;
    for (auto& p : processos) {
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString saida = QString::fromUtf8(p->readAllStandardOutput());
        const QString erros = QString::fromUtf8(p->readAllStandardError());
        EXPECT_EQ(p->exitCode(), 0) << erros.toStdString();
        EXPECT_FALSE(erros.contains(QStringLiteral("createdb"))) << erros.toStdString();
        EXPECT_FALSE(erros.contains(QStringLiteral("no privileges were granted"))) << erros.toStdString();
        EXPECT_FALSE(erros.contains(QStringLiteral("WARNING"))) << erros.toStdString();
        criado += saida.contains(QStringLiteral("criado no servidor")) ? 1 : 0;
    }
    EXPECT_EQ(criado, 1);

    // The check needs amcheck, and the right to run it, from the server's administrator: until
    // then it says what to run and ends with 2; then it checks every index.
    const auto verifica = [&] {
        return roda({QStringLiteral("--verificar-banco"), argumentos[1], argumentos[2]}, env);
    };
    const Resultado semExtensao = verifica();
    EXPECT_EQ(semExtensao.codigo, 2) << semExtensao.erros.toStdString();
    EXPECT_TRUE(semExtensao.erros.contains(QStringLiteral("CREATE EXTENSION amcheck")))
        << semExtensao.erros.toStdString();
    {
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

TEST_F(Inicio, HelpListsTheOptionsAndAnUnknownOptionIsRefused)
{
    const Resultado ajuda = roda({QStringLiteral("--help")}, ambiente());
    ASSERT_TRUE(ajuda.terminou);
    EXPECT_EQ(ajuda.codigo, 0);
    for (const char* opcao :
         {"Login=", "Filial=", "Servidor=", "Database=", "--preparar-banco", "--nova-senha-admin", "--verificar-banco",
          "--executar-sql", "--provisionar-chave-api", "Certificado=", "Chave="})
        EXPECT_TRUE(ajuda.saida.contains(QString::fromUtf8(opcao))) << opcao;

    const Resultado errada = roda({QStringLiteral("--preparar")}, ambiente());
    ASSERT_TRUE(errada.terminou);
    EXPECT_EQ(errada.status, QProcess::NormalExit);
    EXPECT_EQ(errada.codigo, 2);
    EXPECT_TRUE(errada.erros.contains(QStringLiteral("Opção desconhecida: --preparar\n")))
        << errada.erros.toStdString();
}

// The bank's client certificate and key go into the database through the administrator's
// command: the key sealed with the client secret, so the database file holds no PEM key.
TEST_F(Inicio, TheBankKeyIsProvisionedSealedByTheCommand)
{
    const QString certificado = pasta.filePath(QStringLiteral("cliente.pem"));
    const QString chave = pasta.filePath(QStringLiteral("cliente.key"));
    QProcess openssl;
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
    QFile banco(dados + QStringLiteral("/Zuzuzorodiz/Exequorio/dbZuzuzorodiz.sqlite"));
    ASSERT_TRUE(banco.open(QIODevice::ReadOnly));
    const QByteArray bytes = banco.readAll();
    EXPECT_TRUE(bytes.contains("BEGIN CERTIFICATE"));
    EXPECT_TRUE(bytes.contains("v1:"));
    EXPECT_FALSE(bytes.contains("PRIVATE KEY"));
    EXPECT_FALSE(bytes.contains(linhaDaChave));
}

} // namespace
