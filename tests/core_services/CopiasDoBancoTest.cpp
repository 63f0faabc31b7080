// Copies of the embedded database: whole at one instant while another connection writes across
// catalogs, checked before they count, kept N at a time, taken at the close once per interval,
// and put back in place of the database.
#include "core/services/CopiasDoBanco.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteUsage.h"
#include "tests/support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using exq::db::Connection;
using exq::db::DbError;
using exq::test::TestDatabase;
namespace copias = exq::copias;

// Exercises copies of an on-disk SQLite database made of a main file and attached catalog files:
// taking a copy, rotating old ones, copying at the close and restoring. The fixture gives each
// test a fresh database and a temporary folder. The contents of copies are read back through a
// separate plain Qt connection, so the checks see what is in the files and not what the program's
// own connection holds. Instants are counted from the fixed one below, which makes folder names
// predictable. A restore needs the program's connection closed first.
const QDateTime kInstante(QDate(2026, 3, 14), QTime(9, 30, 0));

// Reads a copy with a plain SQLite connection of its own (not the program's), catalogs attached.
class LeitorDeCopia {
public:
    // The default file name has to match the one the fixture's database uses, since a copy keeps
    // the file names. The counter gives each reader a connection name of its own: Qt keeps
    // connections by name, and the restore test has two readers alive together.
    explicit LeitorDeCopia(const QString& pasta, const QString& nomePrincipal = QStringLiteral("teste.sqlite"))
        : nome_(QStringLiteral("exq_leitor_%1").arg(++leitores()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
        // The main file comes first and the catalogs follow in the order of catalogs(), so file i
        // is attached as catalog i - 1 in the loop below.
        const QStringList arquivos = Connection::sqliteFiles(QDir(pasta).filePath(nomePrincipal));
        db.setDatabaseName(arquivos.first());
        // Read-only, so a missing main file makes open() fail instead of creating an empty one,
        // and reading cannot alter the copy.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        aberto_ = db.open();
        // The flag is part of the condition, so the first failed attach ends the loop and aberto()
        // is true only when the main file and each catalog are open.
        for (qsizetype i = 1; aberto_ && i < arquivos.size(); ++i) {
            QSqlQuery attach(db);
            aberto_ = attach.exec(
                QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(arquivos[i], Connection::catalogs()[i - 1]));
        }
    }
    ~LeitorDeCopia()
    {
        // Passing false fetches the connection without opening it again. The temporary handle is
        // gone by the end of the statement, which removeDatabase needs: Qt warns when a connection
        // is removed while a handle to it still lives.
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
    bool aberto() const { return aberto_; }
    // Gives -1 when the query fails or has no row. A count is never negative, so a reader that did
    // not open fails the comparisons of the tests that do not look at aberto().
    qlonglong valor(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(nome_, false));
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }

private:
    static int& leitores()
    {
        static int n = 0;
        return n;
    }
    QString nome_;
    bool aberto_ = false;
};

// Owns the data module, the database on disk and the temporary folder of one test. Members are
// destroyed in reverse order, so the database would go before the module whose connection it uses
// even without TearDown.
class CopiasDoBanco : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TDM>();
        // The global DM points at this test's module before the database is built over its
        // connection.
        DM = dm.get();
        // On disk because CopiaBanco refuses a database in memory, as a test below shows.
        banco = std::make_unique<TestDatabase>(conexao(), exq::db::Engine::Sqlite, TestDatabase::Sqlite::OnDisk);
        ASSERT_TRUE(pasta.isValid());
        // Only a path so far: CopiaBanco creates the folder, and the tests that need it earlier
        // make it themselves.
        copiasEm = pasta.filePath(QStringLiteral("copias"));
    }
    void TearDown() override
    {
        // The database was built on the module's connection, so it goes first; DM is cleared
        // before the module is freed and never points at a dead object.
        banco.reset();
        DM = nullptr;
        dm.reset();
    }
    Connection& conexao() { return dm->ADOConnection1; }
    QString arquivoPrincipal() const { return banco->settings().sqliteFile; }

    // One table in the main file and one in each catalog: each transaction of the writer adds
    // the same row to all of them.
    void criaTabelasDeEscrita()
    {
        conexao().exec(QStringLiteral("CREATE TABLE main.tstCopia (id INTEGER PRIMARY KEY, carga TEXT)"));
        for (const QString& catalogo : Connection::catalogs())
            conexao().exec(
                QStringLiteral("CREATE TABLE %1.tstCopia (id INTEGER PRIMARY KEY, carga TEXT)").arg(catalogo));
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TestDatabase> banco;
    QTemporaryDir pasta;
    QString copiasEm;
};

// A writer thread commits one row per transaction, with the same id in the main file and in each
// catalog, while this thread takes up to 30 copies. The ids run 1, 2, 3 without gaps, so in a
// whole copy COUNT(*) equals MAX(id), and the same count in each catalog shows that no transaction
// was split between files.
TEST_F(CopiasDoBanco, CopyTakenDuringMultiCatalogWritesHoldsWholeTransactionsOnEveryTry)
{
    criaTabelasDeEscrita();
    std::atomic<bool> parar{false};
    std::atomic<qlonglong> confirmadas{0};
    std::atomic<long long> maiorEsperaUs{0};
    QString falhaDoEscritor;
    const exq::db::ConnectionSettings ajustes = banco->settings();
    std::thread escritor([&] {
        try {
            // The writer opens its own connection inside its thread, because a Qt SQL connection
            // may be used only in the thread that created it.
            Connection c(QStringLiteral("exq_escritor_da_copia"));
            c.open(ajustes);
            const QString carga(2000, u'x'); // rows of some size: the copy reads many pages
            for (qlonglong id = 1; !parar; ++id) {
                // The time runs from begin to the end of commit, so it includes waiting for a lock
                // the copy may hold.
                const auto inicio = std::chrono::steady_clock::now();
                c.begin();
                c.exec(QStringLiteral("INSERT INTO main.tstCopia (id, carga) VALUES (:id, :c)"),
                       {{":id", id}, {":c", carga}});
                for (const QString& catalogo : Connection::catalogs())
                    c.exec(QStringLiteral("INSERT INTO %1.tstCopia (id, carga) VALUES (:id, :c)").arg(catalogo),
                           {{":id", id}, {":c", carga}});
                c.commit();
                const long long us =
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio)
                        .count();
                // Comparing and then storing are two steps, but the writer is the only thread that
                // stores here, so no larger value is lost.
                if (us > maiorEsperaUs)
                    maiorEsperaUs = us;
                // Set only after commit has returned: reading 25 here means rows 1 to 25 are
                // already committed.
                confirmadas = id;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        } catch (const std::exception& e) {
            // An exception leaving a thread's function would end the whole program, so its text is
            // kept and checked after the join.
            falhaDoEscritor = QString::fromUtf8(e.what());
        }
    });
    // Waits for 20 commits so that the copies compete with a writer already at work; a writer that
    // failed ends the wait too.
    while (confirmadas < 20 && falhaDoEscritor.isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    for (int tentativa = 0; tentativa < 30 && falhaDoEscritor.isEmpty(); ++tentativa) {
        // Read before the copy starts, which makes it a lower bound. With 25 here, a copy holding
        // 27 rows is right, as the writer went on meanwhile, and one holding 24 has lost a
        // committed transaction.
        const qlonglong antes = confirmadas;
        QString copia;
        try {
            // Each try is dated one second after the last, so the folders are named 093000, 093001
            // and so on.
            copia = copias::CopiaBanco(conexao(), copiasEm, kInstante.addSecs(tentativa));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "try " << tentativa << ": " << e.what();
            // Leaves only the loop, so the writer is still told to stop and joined below.
            break;
        }
        LeitorDeCopia leitor(copia);
        ASSERT_TRUE(leitor.aberto()) << copia.toStdString();
        const qlonglong principal = leitor.valor(QStringLiteral("SELECT COUNT(*) FROM main.tstCopia"));
        EXPECT_GE(principal, antes) << "try " << tentativa << ": a transaction committed before the copy is missing";
        EXPECT_EQ(leitor.valor(QStringLiteral("SELECT MAX(id) FROM main.tstCopia")), principal);
        for (const QString& catalogo : Connection::catalogs())
            EXPECT_EQ(leitor.valor(QStringLiteral("SELECT COUNT(*) FROM %1.tstCopia").arg(catalogo)), principal)
                << "try " << tentativa << ": catalog " << catalogo.toStdString() << " holds half a transaction";
    }
    // Set before the join, which would otherwise wait for a loop that does not end.
    parar = true;
    escritor.join();
    EXPECT_TRUE(falhaDoEscritor.isEmpty()) << falhaDoEscritor.toStdString();
    // More than the 20 waited for at the start: the writer went on committing after the copies
    // began.
    EXPECT_GT(confirmadas.load(), 20);
    // Microseconds shown as milliseconds, 1500 as 1.5. The figure is printed for information and
    // no limit is checked.
    std::cout << "longest commit of the writer while copies were taken: " << maiorEsperaUs / 1000.0 << " ms\n";
}

TEST_F(CopiasDoBanco, CopyIsDatedOwnerOnlyAndOpensAsTheDatabase)
{
    conexao().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES ('COPIADA', 0)"));
    const QString copia = copias::CopiaBanco(conexao(), copiasEm, kInstante);
    EXPECT_EQ(QFileInfo(copia).fileName(), QStringLiteral("Exequorio-2026-03-14-093000"));
    EXPECT_EQ(QFileInfo(copia).path(), copiasEm);
    // Two copies of the same second keep both.
    const QString outra = copias::CopiaBanco(conexao(), copiasEm, kInstante);
    EXPECT_EQ(QFileInfo(outra).fileName(), QStringLiteral("Exequorio-2026-03-14-093000-2"));

    // The expected names come from the database's own files, sorted to match the listing by name
    // below.
    const QStringList esperados = [&] {
        QStringList nomes;
        for (const QString& arquivo : Connection::sqliteFiles(arquivoPrincipal()))
            nomes << QFileInfo(arquivo).fileName();
        nomes.sort();
        return nomes;
    }();
    // Hidden files are listed as well, so a leftover whose name starts with a dot would make the
    // lists differ.
    EXPECT_EQ(QDir(copia).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados)
        << "the copy holds the database's files and nothing else";
    // The rights of the group and of others together: one of them set is enough to make the mask
    // below non-zero.
    const QFileDevice::Permissions outros =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& nome : esperados) {
        const QFileDevice::Permissions p = QFile::permissions(QDir(copia).filePath(nome));
        EXPECT_TRUE(p.testFlag(QFile::ReadOwner) && !(p & outros)) << nome.toStdString() << ": " << p.toInt();
    }
    EXPECT_FALSE(QFile::permissions(copia) & outros) << "the copy's folder is its owner's too";
    EXPECT_EQ(copias::CopiasInteiras(copiasEm), (QStringList{QStringLiteral("Exequorio-2026-03-14-093000"),
                                                             QStringLiteral("Exequorio-2026-03-14-093000-2")}));

    LeitorDeCopia leitor(copia);
    ASSERT_TRUE(leitor.aberto());
    EXPECT_EQ(leitor.valor(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'COPIADA'")), 1);
}

TEST_F(CopiasDoBanco, FailedCopyLeavesNothingThatLooksWholeAndTheNextRemovesAbandonedOnes)
{
    // A copy cut short by a process that has ended (pid 1 is never ours and never ends, so a
    // number past the system's largest stands for an ended one).
    QDir().mkpath(copiasEm + QStringLiteral("/.Exequorio-2026-03-13-080000-parcial-2147483646"));
    QDir().mkpath(copiasEm + QStringLiteral("/.Exequorio-2026-03-13-080000-parcial-1"));
    // The folder of the copies cannot be made (a file stands there): the copy fails and says why.
    const QString ocupado = pasta.filePath(QStringLiteral("ocupado"));
    {
        QFile arquivo(ocupado);
        // An ordinary file now has the name that the next call needs as a parent folder, so no
        // folder can be created under it.
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    try {
        copias::CopiaBanco(conexao(), ocupado + QStringLiteral("/copias"), kInstante);
        ADD_FAILURE() << "copied into a folder that cannot be made";
    } catch (const DbError& e) {
        // The message is checked too, because a DbError raised for another reason would also land
        // here.
        EXPECT_TRUE(e.text().contains(QStringLiteral("Não foi possível criar a pasta das cópias")))
            << e.text().toStdString();
    }

    // The clean-up belongs to a copy into this same folder; the failed call above was given
    // another one and could not have removed these.
    copias::CopiaBanco(conexao(), copiasEm, kInstante);
    EXPECT_FALSE(QFileInfo::exists(copiasEm + QStringLiteral("/.Exequorio-2026-03-13-080000-parcial-2147483646")));
    EXPECT_TRUE(QFileInfo::exists(copiasEm + QStringLiteral("/.Exequorio-2026-03-13-080000-parcial-1")))
        << "a copy of a running process is left alone";
    // The database's transaction state is untouched: it still writes.
    conexao().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES ('DEPOIS', 0)"));
}

TEST_F(CopiasDoBanco, CopyRefusedInsideATransactionAndForADatabaseInMemory)
{
    conexao().begin();
    EXPECT_THROW(copias::CopiaBanco(conexao(), copiasEm, kInstante), DbError);
    // Ends the transaction opened for the refusal, so the connection is idle again before the
    // database is taken down.
    conexao().rollback();

    // A second module brings a second connection, and the fixture's database stays open meanwhile.
    TDM outro;
    Connection& memoria = outro.ADOConnection1;
    memoria.open(exq::db::ConnectionSettings::sqlite(QStringLiteral(":memory:")));
    EXPECT_THROW(copias::CopiaBanco(memoria, copiasEm, kInstante), DbError);
    EXPECT_TRUE(copias::CopiasInteiras(copiasEm).isEmpty());
}

TEST_F(CopiasDoBanco, RotationKeepsTheNewestAndIgnoresOtherFolders)
{
    QDir().mkpath(copiasEm);
    // Given in the order expected back. Copies of the same second go by number, so -2 comes before
    // -10, while a plain sort of the texts would put -10 first.
    const QStringList nomes{
        QStringLiteral("Exequorio-2026-03-10-120000"), QStringLiteral("Exequorio-2026-03-11-120000"),
        QStringLiteral("Exequorio-2026-03-11-120000-2"), QStringLiteral("Exequorio-2026-03-11-120000-10"),
        QStringLiteral("Exequorio-2026-03-12-080000")};
    // Empty folders are enough: the listing and the rotation tested here go by the folder's name.
    for (const QString& nome : nomes)
        QDir(copiasEm).mkdir(nome);
    QDir(copiasEm).mkdir(QStringLiteral("Fotos"));
    // Shares the prefix but has no date after it, so it must neither be listed as a copy nor be
    // removed.
    QDir(copiasEm).mkdir(QStringLiteral("Exequorio-ontem"));

    EXPECT_EQ(copias::CopiasInteiras(copiasEm), nomes);
    // Five copies with two to keep: the three oldest go, and their names are returned oldest
    // first. The copy numbered -10 and the one of 12 March remain.
    EXPECT_EQ(copias::RemoveCopiasAntigas(copiasEm, 2), nomes.mid(0, 3));
    EXPECT_EQ(copias::CopiasInteiras(copiasEm), nomes.mid(3));
    EXPECT_TRUE(QFileInfo::exists(copiasEm + QStringLiteral("/Fotos")));
    EXPECT_TRUE(QFileInfo::exists(copiasEm + QStringLiteral("/Exequorio-ontem")));
    // Keeping none still keeps the newest.
    copias::RemoveCopiasAntigas(copiasEm, 0);
    EXPECT_EQ(copias::CopiasInteiras(copiasEm), QStringList{nomes.last()});
}

TEST_F(CopiasDoBanco, CloseTimeCopyOncePerIntervalKeepingTheLastOnes)
{
    const QString trabalho = pasta.filePath(QStringLiteral("trabalho"));
    QDir().mkpath(trabalho);
    // No setting is written yet, so this first part runs on the defaults: copying at the close is
    // on, and a new copy is due after one day but not after 23 hours.
    exq::DeploymentSettings implantacao(trabalho);
    const QString padrao = trabalho + QStringLiteral("/Copias");

    // CopiaAoFechar returns the copy it made, or an empty text when none was due.
    EXPECT_FALSE(copias::CopiaAoFechar(conexao(), implantacao, trabalho, kInstante).isEmpty());
    EXPECT_EQ(copias::CopiasInteiras(padrao).size(), 1) << "the default folder is Copias in the working folder";
    // Within the day: nothing.
    EXPECT_TRUE(copias::CopiaAoFechar(conexao(), implantacao, trabalho, kInstante.addSecs(23 * 3600)).isEmpty());
    EXPECT_EQ(copias::CopiasInteiras(padrao).size(), 1);
    // A day later: a copy; the clock set back before the newest copy: a copy too.
    EXPECT_FALSE(copias::CopiaAoFechar(conexao(), implantacao, trabalho, kInstante.addDays(1)).isEmpty());
    EXPECT_FALSE(copias::CopiaAoFechar(conexao(), implantacao, trabalho, kInstante.addDays(-3)).isEmpty());
    // The first copy, the one of the next day and the one taken with the clock set back; the call
    // after 23 hours added none.
    EXPECT_EQ(copias::CopiasInteiras(padrao).size(), 3);

    // Every close, three kept, into the folder the settings name.
    const QString outra = pasta.filePath(QStringLiteral("pendrive/copias"));
    implantacao.setValue(copias::kPasta, outra);
    // With an interval of 0 each of the five closes below makes a copy, at seconds 00 to 04 of 24
    // March. Three are kept, so 02, 03 and 04 remain.
    implantacao.setValue(copias::kIntervalo, 0);
    implantacao.setValue(copias::kManter, 3);
    for (int i = 0; i < 5; ++i)
        copias::CopiaAoFechar(conexao(), implantacao, trabalho, kInstante.addDays(10).addSecs(i));
    EXPECT_EQ(copias::CopiasInteiras(outra),
              (QStringList{QStringLiteral("Exequorio-2026-03-24-093002"), QStringLiteral("Exequorio-2026-03-24-093003"),
                           QStringLiteral("Exequorio-2026-03-24-093004")}));

    // Switched off, no copy is made even ten days later with an interval of 0.
    implantacao.setValue(copias::kAoFechar, false);
    EXPECT_TRUE(copias::CopiaAoFechar(conexao(), implantacao, trabalho, kInstante.addDays(20)).isEmpty());
    EXPECT_EQ(copias::CopiasInteiras(outra).size(), 3);

    // A setting that is not a number is said, not taken as "always" or "never".
    implantacao.setValue(copias::kAoFechar, true);
    implantacao.setValue(copias::kIntervalo, QStringLiteral("um dia"));
    EXPECT_THROW(copias::CopiaAoFechar(conexao(), implantacao, trabalho, kInstante.addDays(30)), DbError);
}

TEST_F(CopiasDoBanco, RestoreRoundTripKeepsTheCurrentFilesAside)
{
    // ANTES is in the copy; afterwards it is deleted and DEPOIS inserted. Either name then tells
    // which state of the database a file holds.
    conexao().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES ('ANTES', 0)"));
    const QString copia = copias::CopiaBanco(conexao(), copiasEm, kInstante);
    conexao().exec(QStringLiteral("DELETE FROM tbgFilial WHERE nmFilial = 'ANTES'"));
    conexao().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES ('DEPOIS', 0)"));

    // Refused while the database is open (this connection is an instance of the program).
    const QString arquivo = arquivoPrincipal();
    try {
        copias::RestauraBanco(copia, arquivo, kInstante.addSecs(60));
        ADD_FAILURE() << "restored under an open connection";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("aberto em outra instância"))) << e.text().toStdString();
    }
    conexao().close();

    // Returns the folder in which the replaced files were kept. Its name carries the restore's
    // instant, one minute after the copy's: 09:31:00.
    const QString antigos = copias::RestauraBanco(copia, arquivo, kInstante.addSecs(60));
    EXPECT_EQ(QFileInfo(antigos).fileName(), QStringLiteral("Antes-da-restauracao-2026-03-14-093100"));
    {
        // The restored files have the names of a copy's files, so the same reader serves. The
        // block closes both readers before the program opens the database again.
        LeitorDeCopia restaurado(QFileInfo(arquivo).path());
        EXPECT_EQ(restaurado.valor(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'ANTES'")), 1);
        EXPECT_EQ(restaurado.valor(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'DEPOIS'")), 0);
        LeitorDeCopia guardado(antigos);
        EXPECT_EQ(guardado.valor(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'DEPOIS'")), 1);
    }
    // Nothing of the restore's own work is left beside the database.
    for (const QString& nome :
         QDir(QFileInfo(arquivo).path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(nome.startsWith(u'.')) << nome.toStdString();
    // The program opens the restored database.
    conexao().open(exq::db::ConnectionSettings::sqlite(arquivo));
    EXPECT_EQ(conexao().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'ANTES'")).toInt(), 1);
}

TEST_F(CopiasDoBanco, RestoreRefusesWhatIsNotAWholeSoundCopyOfThisProgramChangingNothing)
{
    const QString copia = copias::CopiaBanco(conexao(), copiasEm, kInstante);
    const QString arquivo = arquivoPrincipal();
    // Inserted after the copy was taken, so finding ATUAL later proves that the current files are
    // still the ones in place.
    conexao().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES ('ATUAL', 0)"));
    // Closed so that a refusal below comes from the copy's own defect and not from an open
    // database.
    conexao().close();

    // Duplicates the files of the good copy into a new folder and lets altera spoil that
    // duplicate. The original stays whole, so each case has just one defect.
    const auto copiaAlterada = [&](const QString& nome, const std::function<void(const QString&)>& altera) {
        const QString destino = pasta.filePath(nome);
        QDir().mkpath(destino);
        for (const QString& f : QDir(copia).entryList(QDir::Files))
            QFile::copy(QDir(copia).filePath(f), QDir(destino).filePath(f));
        altera(destino);
        return destino;
    };
    const auto escreve = [](const QString& arquivoSqlite, const QString& sql) {
        const QString nome = QStringLiteral("exq_altera_copia");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(arquivoSqlite);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            db.close();
        }
        // Runs after the inner block, when db and q no longer hold the connection. Removing it
        // frees the fixed name for the next case.
        QSqlDatabase::removeDatabase(nome);
    };
    const QString nomePrincipal = QFileInfo(arquivo).fileName();
    struct Caso {
        QString pasta;
        QString motivo;
    };
    // The altered copies are made while this list is built, before the first restore is tried. In
    // the last case the files are left as they were, and only the folder's name marks the copy as
    // unfinished.
    const std::vector<Caso> casos{
        {pasta.filePath(QStringLiteral("nao-existe")), QStringLiteral("não existe")},
        {copiaAlterada(
             QStringLiteral("sem-catalogo"),
             [&](const QString& p) { QFile::remove(Connection::sqliteFiles(QDir(p).filePath(nomePrincipal)).last()); }),
         QStringLiteral("falta o arquivo")},
        {copiaAlterada(QStringLiteral("mais-nova"),
                       [&](const QString& p) {
                           // Records a migration id dated 2999, which this program does not have,
                           // so the copy counts as one from a newer version.
                           escreve(
                               QDir(p).filePath(nomePrincipal),
                               QStringLiteral("INSERT INTO exqMigracao (idMigracao) VALUES ('29991231_2359_futuro')"));
                       }),
         QStringLiteral("versão mais nova")},
        {copiaAlterada(QStringLiteral("danificada"),
                       [&](const QString& p) {
                           QFile f(QDir(p).filePath(nomePrincipal));
                           ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                           // Cuts the main file to half its size, while the catalog files stay
                           // whole.
                           f.resize(f.size() / 2);
                       }),
         QString()},
        {copiaAlterada(QStringLiteral("de-outro-programa"),
                       [&](const QString& p) {
                           escreve(QDir(p).filePath(nomePrincipal), QStringLiteral("DROP TABLE exqMigracao"));
                       }),
         QStringLiteral("não foi preparado por este programa")},
        {copiaAlterada(QStringLiteral(".Exequorio-2026-03-14-093000-parcial-77"), [](const QString&) {}),
         QStringLiteral("não terminou")},
    };
    for (const Caso& caso : casos) {
        try {
            copias::RestauraBanco(caso.pasta, arquivo, kInstante.addSecs(60));
            ADD_FAILURE() << caso.pasta.toStdString() << " was restored";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(caso.motivo)) << caso.pasta.toStdString() << ": " << e.text().toStdString();
        }
        // Opened after each refusal to show that the current database still answers and still has
        // the row the copy lacks.
        LeitorDeCopia atual(QFileInfo(arquivo).path(), nomePrincipal);
        EXPECT_EQ(atual.valor(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'ATUAL'")), 1)
            << caso.pasta.toStdString();
        // A refused restore may leave neither a working folder, whose name would start with a dot,
        // nor a folder of files set aside, whose name would start with Antes.
        for (const QString& nome :
             QDir(QFileInfo(arquivo).path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(nome.startsWith(u'.') || nome.startsWith(QStringLiteral("Antes")))
                << caso.pasta.toStdString() << " left " << nome.toStdString();
    }
}

TEST_F(CopiasDoBanco, AnInstanceCannotOpenTheDatabaseWhileItIsBeingReplaced)
{
    const QString arquivo = arquivoPrincipal();
    conexao().close();
    // Holds the sole use of the files for as long as sozinho lives, as a restore does while it
    // replaces them.
    const auto sozinho = exq::db::SqliteUsage::alone(arquivo);
    ASSERT_TRUE(sozinho);
    try {
        conexao().open(exq::db::ConnectionSettings::sqlite(arquivo));
        ADD_FAILURE() << "opened while the files were being replaced";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("sendo restaurado"))) << e.text().toStdString();
    }
    // The refused open leaves the connection closed, not half open.
    EXPECT_FALSE(conexao().isOpen());
    EXPECT_FALSE(exq::db::SqliteUsage::alone(arquivo)) << "one restore at a time";
}

} // namespace
