// The program run as a child process on a private home: a start that cannot go on ends with a
// Portuguese message and exit code 1 instead of an abort, and the scripted set-up runs
// without any display.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        programa = QString::fromUtf8(EXQ_PROGRAM);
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

TEST_F(Inicio, HelpListsTheOptionsAndAnUnknownOptionIsRefused)
{
    const Resultado ajuda = roda({QStringLiteral("--help")}, ambiente());
    ASSERT_TRUE(ajuda.terminou);
    EXPECT_EQ(ajuda.codigo, 0);
    for (const char* opcao : {"Login=", "Filial=", "Servidor=", "Database=", "--preparar-banco", "--nova-senha-admin"})
        EXPECT_TRUE(ajuda.saida.contains(QString::fromUtf8(opcao))) << opcao;

    const Resultado errada = roda({QStringLiteral("--preparar")}, ambiente());
    ASSERT_TRUE(errada.terminou);
    EXPECT_EQ(errada.status, QProcess::NormalExit);
    EXPECT_EQ(errada.codigo, 2);
    EXPECT_TRUE(errada.erros.contains(QStringLiteral("Opção desconhecida: --preparar\n")))
        << errada.erros.toStdString();
}

} // namespace
