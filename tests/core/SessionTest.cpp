// The session object: its working folder and INI file, its identity and version, the SQL
// dump for diagnosis, the quick queries and the messages.
#include "core/Application.h"
#include "core/Local.h"
#include "core/ufrmCarregando.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

using exq::test::dialogs;

namespace {

// Exercises the session object TLocal and the static helpers of TGeral, from choosing the working
// folder to connecting to a database. The first tests build a TLocal of their own, while
// QuickQueries works on the global Local that its fixture provides and runs once per database
// engine. Dialogs are scripted: answers are queued beforehand and what was shown is read back
// afterwards. File checks read through a helper that returns an empty string when a file cannot be
// opened, so a missing file fails the comparison on its text.
QString readAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(WorkingFolder, FreshWorkstationGetsTheFolderBelowTheDataFolder)
{
    QTemporaryDir data, program;
    // The share folder does not exist yet, so the whole path has to be created. The result ends in
    // a slash because file names are appended to it directly.
    const QString folder = TGeral::ResolvePastaTemporaria(data.filePath(QStringLiteral("share")), program.path(),
                                                          QStringLiteral("Exequorio"));
    EXPECT_EQ(folder, data.filePath(QStringLiteral("share/Zuzuzorodiz/Exequorio/")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(WorkingFolder, UnusableDataFolderFallsBackBelowTheProgram)
{
    QTemporaryDir program, locked;
    // Without write permission nothing can be created inside locked, so its subfolder "ro" is
    // unusable. The empty string covers a system that reports no data folder at all.
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
    for (const QString& common : {QString(), locked.filePath(QStringLiteral("ro"))}) {
        if (common.startsWith(locked.path()) && QFileInfo(locked.path()).isWritable())
            continue; // running with rights that ignore permissions: the fallback cannot be forced this way
        const QString folder = TGeral::ResolvePastaTemporaria(common, program.path(), QStringLiteral("Exequorio"));
        EXPECT_EQ(folder, program.filePath(QStringLiteral("Zuzuzorodiz/Exequorio/"))) << common;
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    // Write permission is given back before the destructor of locked removes the folder.
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SessionIdentity, CreateSetsTheProgramsIdentityAndDefaults)
{
    TLocal local;
    EXPECT_EQ(local.nmSistema, QStringLiteral("Exequorio"));
    EXPECT_EQ(local.dsSistema, QStringLiteral("Controle de Óbitos e Ordens de Serviço"));
    EXPECT_EQ(local.Versao, QStringLiteral(EXQ_TEST_VERSION));
    EXPECT_EQ(local.DataBase, QStringLiteral("dbZuzuzorodiz"));
    EXPECT_EQ(local.idUsuario, 0);
    EXPECT_FALSE(local.Logado);
    // Only the end of the path is compared, since its beginning depends on the machine.
    EXPECT_TRUE(local.PastaTemporaria.endsWith(QStringLiteral("Zuzuzorodiz/Exequorio/")));
    EXPECT_EQ(local.Ini->FileName(), local.PastaTemporaria + QStringLiteral("Config.ini"));
    EXPECT_TRUE(local.PaginaDeSuporte.endsWith(QStringLiteral("/Portal")));
    EXPECT_EQ(local.CorSistema, QColor(0x00, 0x95, 0xDD));
}

// Qt's own texts: the edits' right-click menu speaks Brazilian Portuguese, and every window
// carries the program's own icon.
TEST(QtTexts, EditMenusSpeakBrazilianPortugueseAndWindowsCarryTheProgramIcon)
{
    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList textos;
    for (QAction* a : menu->actions())
        textos << a->text().remove(u'&').section(u'\t', 0, 0); // without the shortcut
    // Action texts carry a mnemonic mark and a shortcut after a tab, so "&Copiar\tCtrl+C" is cut
    // down to "Copiar" before the comparison.
    EXPECT_TRUE(textos.contains(QStringLiteral("Copiar"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Colar"))) << textos.join(u'|').toStdString();

    const QIcon icone = QApplication::windowIcon();
    ASSERT_FALSE(icone.isNull());
    // An icon can be non-null and still draw nothing when its picture format cannot be read, so a
    // pixmap is requested too.
    EXPECT_FALSE(icone.pixmap(48, 48).isNull()) << "the SVG picture is drawn";
    EXPECT_EQ(icone.pixmap(32, 32).toImage(), TExequorioApplication::IconeDoPrograma().pixmap(32, 32).toImage());
}

TEST(SessionIdentity, VersionFromTheBuildHasFourParts)
{
    // All four parts start as "x", so one that the call leaves unset shows up in the joined
    // version.
    QString a = QStringLiteral("x"), b = a, c = a, d = a;
    ASSERT_TRUE(TGeral::NumeroDeVersaoDoSistema(a, b, c, d));
    EXPECT_EQ(QStringList({a, b, c, d}).join(u'.'), QStringLiteral(EXQ_TEST_VERSION));
}

class SalvaTextoSQL : public ::testing::Test {
protected:
    void SetUp() override
    {
        local = std::make_unique<TLocal>();
        // The INI file sits in the working folder and outlives the test. A dump path left in this
        // section would supply a folder to the test that expects none.
        local->Ini->EraseSection(QStringLiteral("ZPK"));
    }
    std::unique_ptr<TLocal> local;
    QTemporaryDir dump;
};

TEST_F(SalvaTextoSQL, WritesToTheFolderOfTheIniFile)
{
    local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), dump.path());
    local->SalvaTextoSQL(QStringLiteral("SELECT * FROM x WHERE id = :id"), QStringLiteral("x.sql"), QString(),
                         {{":id", 7}});
    const QString text = readAll(dump.filePath(QStringLiteral("Exequorio_x.sql")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("SELECT * FROM x WHERE id = :id"))) << text;
    // The parameter values follow the statement as SQL comment lines, one of them being "-- :id =
    // 7".
    EXPECT_TRUE(text.contains(QStringLiteral("-- :id = 7"))) << text;
}

TEST_F(SalvaTextoSQL, AlternativeFolderWinsAndNameStaysInsideIt)
{
    QTemporaryDir other;
    local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), dump.path());
    // Folder parts are dropped from the name with either kind of slash: "../../fora.sql" ends up
    // as "Exequorio_fora.sql". The two calls also pass the folder with and without a final slash.
    local->SalvaTextoSQL(QStringLiteral("SELECT 1"), QStringLiteral("../../fora.sql"), other.path() + u'/');
    local->SalvaTextoSQL(QStringLiteral("SELECT 2"), QStringLiteral("..\\..\\windows.sql"), other.path());
    EXPECT_TRUE(QFileInfo::exists(other.filePath(QStringLiteral("Exequorio_fora.sql"))));
    EXPECT_TRUE(QFileInfo::exists(other.filePath(QStringLiteral("Exequorio_windows.sql"))));
    EXPECT_TRUE(QDir(dump.path()).isEmpty());
}

TEST_F(SalvaTextoSQL, WithoutAFolderNothingIsWritten)
{
    local->SalvaTextoSQL(QStringLiteral("SELECT 1"), QStringLiteral("x.sql"), QString());
    EXPECT_FALSE(QFileInfo::exists(local->PastaTemporaria + QStringLiteral("Exequorio_x.sql")));
}

TEST_F(SalvaTextoSQL, AMissingFolderIsTheCallersError)
{
    // A folder that does not exist raises an exception; compare the test above, where having no
    // folder at all is silently accepted.
    EXPECT_THROW(local->SalvaTextoSQL(QStringLiteral("SELECT 1"), QStringLiteral("x.sql"),
                                      dump.filePath(QStringLiteral("nao/existe"))),
                 std::exception);
}

TEST(Messages, UseTheApplicationTitleAndTheRightIcon)
{
    TLocal local;
    // One answer is queued for four dialogs. The two MSG_OK calls leave it in place, the first
    // question takes it, and the second finds the queue empty and gets mrNo.
    dialogs().answers.enqueue(mrYes);
    EXPECT_EQ(local.MSG_OK(QStringLiteral("Gravado."), false), mrOk);
    EXPECT_EQ(local.MSG_OK(QStringLiteral("Falhou."), true), mrOk);
    EXPECT_EQ(local.MSG_SIM_NAO(QStringLiteral("Continuar?")), mrYes);
    EXPECT_EQ(local.MSG_SIM_NAO(QStringLiteral("De novo?")), mrNo);
    // This must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(dialogs().shown.size(), 4);
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Exequorio"));
    EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(dialogs().shown[1].icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(dialogs().shown[2].kind, QStringLiteral("question"));
}

TEST(Messages, BusyWindowShowsItsTextAndCloses)
{
    TLocal local;
    local.MSG_Carregando(QStringLiteral("Gerando parcelas..."));
    ASSERT_TRUE(local.LCarregando);
    EXPECT_EQ(local.LCarregando->Mensagem(), QStringLiteral("Gerando parcelas..."));
    QPointer<TfrmCarregando> window = local.LCarregando.data();
    local.CarregandoFechar();
    // No event loop runs here, so the deferred deletion has to be flushed by hand before the
    // QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closing frees the busy window";
    local.CarregandoFechar(); // a second close does nothing
}

TEST(UncaughtErrors, ReachTheUserAsAcontecteuUmErro)
{
    QObject target;
    // The exception is thrown while processEvents dispatches the timer. It has to be caught during
    // that dispatch, or it would leave processEvents and end the test before the message is
    // checked.
    QTimer::singleShot(0, &target, [] { throw std::runtime_error("disco cheio"); });
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ACONTECEU UM ERRO: \ndisco cheio"));
}

class QuickQueries : public exq::test::SessionTest {};

TEST_P(QuickQueries, VolteGivesTheFieldOrNullOrTheDefault)
{
    // The quote in O'Neil must survive the trip as a parameter value, and "campo" must find the
    // column Campo despite the different case.
    EXPECT_EQ(
        Local->Volte(QStringLiteral("SELECT :v AS Campo"), QStringLiteral("campo"), {{":v", QStringLiteral("O'Neil")}})
            .toString(),
        QStringLiteral("O'Neil"));
    const QString noRows = QStringLiteral("SELECT 1 AS Campo FROM exqMigracao WHERE idMigracao = :id");
    // A query without rows gives null, or the default when one is passed as the third argument. A
    // column that the result does not have is an error instead.
    EXPECT_TRUE(exq::db::isNull(Local->Volte(noRows, QStringLiteral("Campo"), {{":id", QStringLiteral("nenhuma")}})));
    EXPECT_EQ(Local->Volte(noRows, QStringLiteral("Campo"), 42, {{":id", QStringLiteral("nenhuma")}}).toInt(), 42);
    EXPECT_THROW(Local->Volte(QStringLiteral("SELECT 1 AS Campo"), QStringLiteral("Outro")), exq::db::DbError);
}

TEST_P(QuickQueries, DataServidorReadsThePinnedServerClock)
{
    // The last half second of the year exposes small losses: rounding up to a whole second would
    // already give 1 January 2027.
    const QDateTime instant(QDate(2026, 12, 31), QTime(23, 59, 59, 500));
    db().pinClock(instant);
    EXPECT_EQ(Local->DataServidor(), instant);
}

TEST_P(QuickQueries, ConectaBDOpensTheEmbeddedDatabaseInTheWorkingFolder)
{
    if (engine() != exq::db::Engine::Sqlite)
        GTEST_SKIP() << "the embedded database is SQLite";
    // An empty Servidor selects the embedded database, whose file is the database name plus
    // ".sqlite" in the working folder.
    Local->Servidor.clear();
    Local->DataBase = QStringLiteral("dbTeste");
    QString erro;
    ASSERT_TRUE(Local->ConectaBD(erro)) << erro;
    EXPECT_TRUE(QFileInfo::exists(Local->PastaTemporaria + QStringLiteral("dbTeste.sqlite")));
    EXPECT_GT(Local->Volte(QStringLiteral("SELECT COUNT(*) AS n FROM exqMigracao"), QStringLiteral("n")).toInt(), 0);
    // Only the last part of the name counts, so "../fora" opens fora.sqlite in the working folder.
    Local->DataBase = QStringLiteral("../fora");
    ASSERT_TRUE(Local->ConectaBD(erro)) << erro;
    EXPECT_TRUE(QFileInfo::exists(Local->PastaTemporaria + QStringLiteral("fora.sqlite")))
        << "the database name cannot leave the working folder";
}

TEST_P(QuickQueries, ConectaBDReportsAnUnreachableServer)
{
    // A filled Servidor selects PostgreSQL. The failure comes back as false with the text in erro,
    // and the message shows the database name in lower case.
    Local->Servidor = QStringLiteral("/nao/existe:5999");
    Local->DataBase = QStringLiteral("dbZuzuzorodiz");
    QString erro;
    EXPECT_FALSE(Local->ConectaBD(erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível conectar ao banco de dados dbzuzuzorodiz no servidor "
                                               "PostgreSQL /nao/existe:5999. Verifique")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("\n\nDetalhe: "))) << "the engine's own text follows";
}

TEST_P(QuickQueries, ConectaBDNamesAFileThatIsNotADatabase)
{
    if (engine() != exq::db::Engine::Sqlite)
        GTEST_SKIP() << "the embedded database is SQLite";
    const QString arquivo = Local->PastaTemporaria + QStringLiteral("dbEstragado.sqlite");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content matters: SQLite takes an empty file for a new database, while 4096 bytes of
        // "x" lack its header. The inner block closes the file, so the bytes are on disk before
        // ConectaBD opens it.
        f.write(QByteArray(4096, 'x'));
    }
    Local->Servidor.clear();
    Local->DataBase = QStringLiteral("dbEstragado");
    QString erro;
    EXPECT_FALSE(Local->ConectaBD(erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("O arquivo ") + arquivo +
                                QStringLiteral(" não pôde ser aberto como banco de dados.")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("mova o arquivo para outra pasta"))) << erro.toStdString();
}

// TEST_P bodies run only once they are instantiated, so the QuickQueries tests depend on this
// line.
EXQ_INSTANTIATE_DB_TEST(QuickQueries);

} // namespace
