// Config.ini keeps its order; the deployment settings file is readable by its owner only.
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IniFile.h"
#include "platform/app/Secrets.h"
#include "platform/db/DbError.h"

#include "tests/support/QtPrinters.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exq;

TEST(IniFileOrder, SectionsAndKeysKeepTheFilesOrder)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Config.ini"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Conexao.Zeta]\nServidor=z\nDatabase=dbZ\n\n[ZPK]\nCaminhoSalvarTextoSQL=/tmp\n\n"
               "[Conexao.Alfa]\nServidor=a\n");
    file.close();

    TIniFile ini(name);
    ini.WriteString(QStringLiteral("Conexao.Principal"), QStringLiteral("Servidor"), QStringLiteral("srv"));
    ini.WriteString(QStringLiteral("Conexao.Zeta"), QStringLiteral("Servidor"), QStringLiteral("z2"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Conexao.Zeta", "ZPK", "Conexao.Alfa", "Conexao.Principal"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Conexao.Zeta")), (QStringList{"Servidor", "Database"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("conexao.zeta"), QStringLiteral("servidor")), QStringLiteral("z2"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Nada"), QStringLiteral("x"), QStringLiteral("padrão")),
              QStringLiteral("padrão"));
    ini.EraseSection(QStringLiteral("ZPK"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("ZPK")));
}

TEST(IniFileOrder, AMissingFileReadsEmptyAndTheFirstWriteCreatesIt)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("novo.ini")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteInteger(QStringLiteral("BarraLateral"), QStringLiteral("Left"), 15);
    EXPECT_EQ(TIniFile(ini.FileName()).ReadInteger(QStringLiteral("BarraLateral"), QStringLiteral("Left"), 0), 15);
}

TEST(DeploymentSettingsFile, SeedsAreWrittenOwnerOnlyAndEnvironmentOverrides)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    DeploymentSettings::seed(QStringLiteral("Teste/Servidor"), QStringLiteral("ftp.exemplo"));
    DeploymentSettings settings(folder);
    EXPECT_EQ(QFile(settings.fileName()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(settings.text(QStringLiteral("Teste/Servidor")), QStringLiteral("ftp.exemplo"));
    settings.setValue(QStringLiteral("Teste/Servidor"), QStringLiteral("outro"));
    EXPECT_EQ(DeploymentSettings(folder).text(QStringLiteral("Teste/Servidor")), QStringLiteral("outro"));
    qputenv("EXQ_TESTE_SERVIDOR", "do-ambiente");
    EXPECT_EQ(settings.text(QStringLiteral("Teste/Servidor")), QStringLiteral("do-ambiente"));
    qunsetenv("EXQ_TESTE_SERVIDOR");
}

TEST(DeploymentSettingsFile, AFileOthersCanReadIsRefused)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    {
        DeploymentSettings created(folder);
    }
    QFile::setPermissions(folder + QStringLiteral("Implantacao.ini"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_THROW(DeploymentSettings again(folder), db::DbError);
}

// Passwords given in the environment stay in the program's memory: a program it starts
// inherits none of them, while the settings still read them.
TEST(SecretsInTheEnvironment, ChildrenNeverInheritThem)
{
    qputenv("EXQ_POSTGRESQL_SENHA", "senha-do-banco");
    qputenv("EXQ_ADMIN_SENHA", "senha-do-admin");
    qputenv("PGPASSWORD", "outra");
    qputenv("EXQ_FTP_SERVIDOR", "ftp.exemplo");
    secrets::takeFromEnvironment();
    QProcess child;
    child.start(QStringLiteral("/usr/bin/env"), {});
    ASSERT_TRUE(child.waitForFinished(10000));
    const QByteArray environment = child.readAllStandardOutput();
    EXPECT_FALSE(environment.contains("senha-do-banco"));
    EXPECT_FALSE(environment.contains("senha-do-admin"));
    EXPECT_FALSE(environment.contains("PGPASSWORD"));
    EXPECT_TRUE(environment.contains("EXQ_FTP_SERVIDOR=ftp.exemplo")) << "only secrets are taken";
    EXPECT_EQ(secrets::value(QStringLiteral("EXQ_ADMIN_SENHA")), QStringLiteral("senha-do-admin"));
    QTemporaryDir dir;
    DeploymentSettings settings(dir.path() + u'/');
    EXPECT_EQ(settings.text(QStringLiteral("PostgreSQL/Senha")), QStringLiteral("senha-do-banco"));
    EXPECT_TRUE(secrets::isSecretName(QStringLiteral("EXQ_FTP_SENHA")));
    EXPECT_FALSE(secrets::isSecretName(QStringLiteral("EXQ_FTP_USUARIO")));
    qunsetenv("EXQ_FTP_SERVIDOR");
}
