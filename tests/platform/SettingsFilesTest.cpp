// Config.ini keeps its order; the deployment settings file is readable by its owner only.
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IniFile.h"
#include "platform/app/IntegerSetting.h"
#include "platform/app/Secrets.h"
#include "platform/db/DbError.h"

#include "tests/support/QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exq;

namespace {

// Writes a settings file as an installer or an editor would leave it.
bool escreveArquivo(const QString& name, const QByteArray& text)
{
    // WriteOnly without Append truncates, so a file that already exists is replaced whole.
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short or failed write returns false as well. The file is closed when the function returns,
    // so the caller can open it by name at once.
    return file.write(text) == text.size();
}

} // namespace

TEST(IniFileOrder, SectionsAndKeysKeepTheFilesOrder)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Config.ini"));
    // The sections are not in alphabetical order: a store that sorted them would list Conexao.Alfa
    // first and fail the check below.
    ASSERT_TRUE(escreveArquivo(name, "[Conexao.Zeta]\nServidor=z\nDatabase=dbZ\n\n[ZPK]\nCaminhoSalvarTextoSQL=/tmp\n\n"
                                     "[Conexao.Alfa]\nServidor=a\n"));

    TIniFile ini(name);
    // Conexao.Principal is not in the file yet, so it is added after the last section, while the
    // next write changes a key in place and must move nothing.
    ini.WriteString(QStringLiteral("Conexao.Principal"), QStringLiteral("Servidor"), QStringLiteral("srv"));
    ini.WriteString(QStringLiteral("Conexao.Zeta"), QStringLiteral("Servidor"), QStringLiteral("z2"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Conexao.Zeta", "ZPK", "Conexao.Alfa", "Conexao.Principal"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Conexao.Zeta")), (QStringList{"Servidor", "Database"}));
    // Section and key are found whatever their case, although the file keeps its own spelling.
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
    // A second object has to read the file from disk, so the 15 cannot come from what ini
    // remembers; a key that was not written would give the default 0.
    EXPECT_EQ(TIniFile(ini.FileName()).ReadInteger(QStringLiteral("BarraLateral"), QStringLiteral("Left"), 0), 15);
}

// Comments, blank lines and lines the program cannot read survive every write; the file
// is written owner-only.
TEST(IniFileOrder, CommentsAndUnreadableLinesAreKeptAndTheFileIsOwnerOnly)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Config.ini"));
    ASSERT_TRUE(escreveArquivo(
        name, "; escrito pelo instalador\n\n[Conexao.Alfa]\n# servidor de testes\nServidor=a\nlinha sem igual\n\n"
              "[Outra]\nChave=1\n"));
    // The file starts out readable by group and others, so the check below fails if a write keeps
    // the old permissions.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    TIniFile ini(name);
    ini.WriteString(QStringLiteral("Conexao.Alfa"), QStringLiteral("Database"), QStringLiteral("dbA"));
    ini.WriteString(QStringLiteral("Nova"), QStringLiteral("X"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Outra"), QStringLiteral("Chave"), QStringLiteral("2"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Database=dbA goes right after the last key of its section, ahead of the unreadable line.
    // Chave changes where it stands, and the new section is added at the end behind a blank line.
    EXPECT_EQ(file.readAll(),
              QByteArray("; escrito pelo instalador\n\n[Conexao.Alfa]\n# servidor de testes\nServidor=a\n"
                         "Database=dbA\nlinha sem igual\n\n[Outra]\nChave=2\n\n[Nova]\nX=1\n"));
    file.close();
    // Only the group and other bits are compared, because Qt also reports bits for the owner and
    // the current user.
    EXPECT_EQ(QFile::permissions(name) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // The line without an equals sign stays in the file but is not listed as a key.
    EXPECT_EQ(TIniFile(name).ReadSection(QStringLiteral("Conexao.Alfa")), (QStringList{"Servidor", "Database"}));
}

// A file of thousands of sections is read once, in one pass: listing every section and
// reading a key of each takes no longer than a glance. Changes made on disk by another
// program are seen at the next read.
TEST(IniFileOrder, ManySectionsAreReadOnceAndChangesOnDiskAreSeen)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Config.ini"));
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "[Conexao." + QByteArray::number(i) + "]\nServidor=s" + QByteArray::number(i) + "\nDatabase=db\n\n";
    ASSERT_TRUE(escreveArquivo(name, text));
    TIniFile ini(name);
    const QStringList sections = ini.ReadSections();
    ASSERT_EQ(sections.size(), 5000);
    // "Conexao." has 8 characters, so for Conexao.42 mid(8) gives 42 and the expected text is s42.
    for (const QString& section : sections)
        EXPECT_EQ(ini.ReadString(section, QStringLiteral("Servidor")), u's' + section.mid(8));

    // This object writes behind the back of ini, which has already read the file. The next read
    // through ini must notice the change and return the new text instead of s7.
    TIniFile other(name);
    other.WriteString(QStringLiteral("Conexao.7"), QStringLiteral("Servidor"), QStringLiteral("mudou"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Conexao.7"), QStringLiteral("Servidor")), QStringLiteral("mudou"));
}

// Settings files that are not what they should be are refused with their own message.
TEST(SettingsFileLimits, OversizedFilesAndFoldersAreRefusedPlainly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString config = folder + QStringLiteral("Config.ini");
    // The value alone is 1,048,576 bytes; the section line, the key and the line breaks put the
    // file 7 bytes over 1 MB.
    ASSERT_TRUE(escreveArquivo(config, "[A]\nX=" + QByteArray(1024 * 1024, 'x') + "\n"));
    try {
        // Construction and reading share one statement, so the test does not fix which of the two
        // refuses the file.
        TIniFile(config).ReadString(QStringLiteral("A"), QStringLiteral("X"));
        // ADD_FAILURE records the failure and goes on, so the cases after this one still run.
        ADD_FAILURE() << "an oversized Config.ini was read";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("tem mais de 1 MB"))) << e.text();
    }
    // The file has to go first, because a folder cannot be made under a name that is taken.
    QFile::remove(config);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Config.ini")));
    try {
        TIniFile(config).ReadSections();
        ADD_FAILURE() << "a folder was read as Config.ini";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("é uma pasta"))) << e.text();
    }

    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Implantacao.ini")));
    try {
        DeploymentSettings settings(folder);
        ADD_FAILURE() << "a folder was read as Implantacao.ini";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("é uma pasta"))) << e.text();
        // A new folder is usually readable by other users, so checking permissions before the kind
        // of entry would give the wrong message here.
        EXPECT_FALSE(e.text().contains(QStringLiteral("outros usuários"))) << e.text();
    }
    QDir(folder).rmdir(QStringLiteral("Implantacao.ini"));
    QFile oversized(folder + QStringLiteral("Implantacao.ini"));
    ASSERT_TRUE(oversized.open(QIODevice::WriteOnly));
    oversized.write("[A]\nX=" + QByteArray(1024 * 1024, 'x') + "\n");
    oversized.close();
    // With owner-only permissions the file cannot be refused for being readable by others, which
    // leaves its size as the reason.
    oversized.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The object needs a name: DeploymentSettings(folder); as a statement would declare a variable
    // called folder instead of opening the settings.
    EXPECT_THROW(DeploymentSettings settings(folder), db::DbError);
}

// A number setting that is not a whole number within its range is refused, naming the key,
// instead of reading as 0 ("no limit").
TEST(SettingsFileLimits, MalformedNumbersAreRefusedNamingTheKey)
{
    QTemporaryDir dir;
    DeploymentSettings settings(dir.path() + u'/');
    // The allowed range starts at 0, which leaves -1 free to mark a refusal. Spaces around a
    // number are accepted, so " 0 " reads as 0, while 99999999999 is above the limit of 2147483647
    // and must be refused, not wrapped or cut.
    const struct {
        const char* text;
        int expected; // -1: refused
    } cases[] = {{"15000", 15000}, {" 0 ", 0}, {"abc", -1}, {"15s", -1},
                 {"", -1},         {"-1", -1}, {"1.5", -1}, {"99999999999", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        settings.setValue(QStringLiteral("PostgreSQL/TempoLimiteBloqueioMs"), QString::fromLatin1(c.text));
        if (c.expected >= 0) {
            EXPECT_EQ(integerSetting(settings, QStringLiteral("PostgreSQL/TempoLimiteBloqueioMs"), 0, 2147483647),
                      c.expected);
            continue;
        }
        try {
            integerSetting(settings, QStringLiteral("PostgreSQL/TempoLimiteBloqueioMs"), 0, 2147483647);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("PostgreSQL/TempoLimiteBloqueioMs"))) << e.text();
        }
    }
}

// A list of keys reads alike as the program seeds it and as an administrator types it without
// quotes (which the INI format reads as a list of texts); entries that are no number drop out.
TEST(SettingsFileLimits, KeyListsReadWithOrWithoutQuotes)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // seed is static and takes no folder, so the value is registered for the whole program and
    // must be there before the settings object is built on the empty folder.
    DeploymentSettings::seed(QStringLiteral("Teste/Grupos"), QStringLiteral("13,14,73"));
    {
        DeploymentSettings settings(folder);
        EXPECT_EQ(integerListSetting(settings, QStringLiteral("Teste/Grupos")), (QList<int>{13, 14, 73}));
    }
    QFile file(folder + QStringLiteral("Implantacao.ini"));
    // Truncating the existing file keeps its owner-only permissions; a file created anew could be
    // readable by others and would then be refused by the constructor below.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Teste]\nGrupos=7, 9,x,11\n");
    file.close();
    DeploymentSettings settings(folder);
    // The space before 9 is ignored and x drops out, so four entries give three numbers.
    EXPECT_EQ(integerListSetting(settings, QStringLiteral("Teste/Grupos")), (QList<int>{7, 9, 11}));
    // An empty text must give an empty list, not a list with a single 0.
    settings.setValue(QStringLiteral("Teste/Grupos"), QString());
    EXPECT_TRUE(integerListSetting(settings, QStringLiteral("Teste/Grupos")).isEmpty());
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
    // Another object on the same folder sees the new value, so setValue must have reached the disk
    // while settings is still alive.
    EXPECT_EQ(DeploymentSettings(folder).text(QStringLiteral("Teste/Servidor")), QStringLiteral("outro"));
    // The variable is the key in upper case, with EXQ_ in front and the slash turned into an
    // underscore. It is set after settings was built, so the environment has to be looked up at
    // the read, where it wins over the stored value.
    qputenv("EXQ_TESTE_SERVIDOR", "do-ambiente");
    EXPECT_EQ(settings.text(QStringLiteral("Teste/Servidor")), QStringLiteral("do-ambiente"));
    // The environment belongs to the whole process; left set, the variable would override this key
    // in later tests too.
    qunsetenv("EXQ_TESTE_SERVIDOR");
}

TEST(DeploymentSettingsFile, AFileOthersCanReadIsRefused)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    {
        // Building the object is enough to create the file, and the braces end it before the
        // permissions are changed.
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
    // This has to come before the child starts, because QProcess hands on the environment the
    // program has at that moment.
    secrets::takeFromEnvironment();
    QProcess child;
    // Without arguments env prints the environment it was given, which is exactly what a child
    // inherits.
    child.start(QStringLiteral("/usr/bin/env"), {});
    ASSERT_TRUE(child.waitForFinished(10000));
    const QByteArray environment = child.readAllStandardOutput();
    // This check and the next look for the values, so a password would be noticed under whatever
    // variable name it was passed on.
    EXPECT_FALSE(environment.contains("senha-do-banco"));
    EXPECT_FALSE(environment.contains("senha-do-admin"));
    EXPECT_FALSE(environment.contains("PGPASSWORD"));
    EXPECT_TRUE(environment.contains("EXQ_FTP_SERVIDOR=ftp.exemplo")) << "only secrets are taken";
    EXPECT_EQ(secrets::value(QStringLiteral("EXQ_ADMIN_SENHA")), QStringLiteral("senha-do-admin"));
    QTemporaryDir dir;
    DeploymentSettings settings(dir.path() + u'/');
    // This key maps to EXQ_POSTGRESQL_SENHA, which is no longer in the environment, so the text
    // must come from the copy kept in memory.
    EXPECT_EQ(settings.text(QStringLiteral("PostgreSQL/Senha")), QStringLiteral("senha-do-banco"));
    // Both names start with EXQ_FTP_, so it is the ending that tells a password from an ordinary
    // setting.
    EXPECT_TRUE(secrets::isSecretName(QStringLiteral("EXQ_FTP_SENHA")));
    EXPECT_FALSE(secrets::isSecretName(QStringLiteral("EXQ_FTP_USUARIO")));
    // Only this variable is still in the environment; the three passwords were removed when they
    // were taken.
    qunsetenv("EXQ_FTP_SERVIDOR");
}
