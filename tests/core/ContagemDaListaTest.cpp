// A list's count, on both engines: counted on a connection of its own off the window's thread,
// shown when it comes, dropped for a newer list even when it ends after the newer one's; the
// connection kept for the next count after one that ended well, and none left behind by a
// label closed while its count runs.
#include "core/frames/ContagemDaLista.h"
#include "core/frames/QueryLista.h"
#include "platform/db/BackgroundScalar.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EsperaContagens.h"
#include "tests/support/SonoNoBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlDatabase>
#include <QThread>

#include <gtest/gtest-spi.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// Counts whose answer the worker holds until the test lets it go: a count made slow without a
// timer.
class ContagemRetida {
public:
    explicit ContagemRetida(QString marca) : marca_(std::move(marca))
    {
        exq::db::BackgroundScalar::beforeAnswer() = [this](const QString& sql) {
            std::unique_lock lock(mutex_);
            threads_ << QThread::currentThread();
            if (!sql.contains(marca_))
                return;
            ++retidas_;
            mudou_.notify_all();
            mudou_.wait(lock, [this] { return solta_; });
        };
    }
    ~ContagemRetida()
    {
        solta();
        exq::db::BackgroundScalar::cancelAndWaitAll();
        exq::db::BackgroundScalar::beforeAnswer() = nullptr;
    }
    ContagemRetida(const ContagemRetida&) = delete;
    ContagemRetida& operator=(const ContagemRetida&) = delete;

    // A count that never reaches the worker's hook (it failed) fails the test, not hangs it.
    void esperaRetida()
    {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(mudou_.wait_for(lock, std::chrono::seconds(30), [this] { return retidas_ > 0; }))
            << "the count never ran";
    }
    void solta()
    {
        const std::lock_guard lock(mutex_);
        solta_ = true;
        mudou_.notify_all();
    }
    QList<QThread*> threads()
    {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    QString marca_;
    std::mutex mutex_;
    std::condition_variable mudou_;
    int retidas_ = 0;
    bool solta_ = false;
    QList<QThread*> threads_;
};

// Warnings Qt gives while a test runs (a connection removed while still in use, a thread
// destroyed while running).
class AvisosDoQt {
public:
    AvisosDoQt() { anterior_ = qInstallMessageHandler(&AvisosDoQt::guarda); }
    ~AvisosDoQt() { qInstallMessageHandler(anterior_); }
    AvisosDoQt(const AvisosDoQt&) = delete;
    AvisosDoQt& operator=(const AvisosDoQt&) = delete;
    static QStringList& avisos()
    {
        static QStringList lista;
        return lista;
    }

private:
    static void guarda(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
    {
        if (tipo != QtDebugMsg && tipo != QtInfoMsg)
            avisos() << texto;
    }
    QtMessageHandler anterior_ = nullptr;
};

QStringList ConexoesDeFundo()
{
    return QSqlDatabase::connectionNames().filter(QStringLiteral("exq_background"));
}

class ContagemDaListaTest : public exq::test::SessionTest {
protected:
    static constexpr int kLinhas = TQueryLista::LimiteMaximo + 5;

    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        AvisosDoQt::avisos().clear();
        db().exec(QStringLiteral("CREATE TABLE tmpContagem (id INTEGER NOT NULL PRIMARY KEY, nm VARCHAR(20))"));
        exq::db::Transaction tx(db());
        for (int i = 1; i <= kLinhas; ++i)
            db().exec(QStringLiteral("INSERT INTO tmpContagem (id, nm) VALUES (:id, :nm)"),
                      {{":id", i}, {":nm", i % 2 ? QStringLiteral("impar") : QStringLiteral("par")}});
        tx.commit();
        rotulo_ = std::make_unique<QLabel>();
    }

    void TearDown() override
    {
        rotulo_.reset();
        exq::db::BackgroundScalar::cancelAndWaitAll();
        SessionTest::TearDown();
    }

    // Runs the window's thread until `pronto` holds (a few seconds at most: a guard, not a
    // measure).
    static bool esperaAte(const std::function<bool()>& pronto)
    {
        QElapsedTimer t;
        t.start();
        while (!pronto() && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return pronto();
    }

    // Every count answered, and no counting connection but the one kept for the next count.
    static bool semContagens()
    {
        return esperaAte([] { return exq::db::BackgroundScalar::unanswered() == 0 && ConexoesDeFundo().size() <= 1; });
    }

    // Every count answered, and no counting connection left at all.
    static bool semConexoes()
    {
        return esperaAte([] { return exq::db::BackgroundScalar::unanswered() == 0 && ConexoesDeFundo().isEmpty(); });
    }

    void conta(const QString& nome, const QString& marca = {})
    {
        exq::frames::MostraQuantidade(
            rotulo_.get(), QStringLiteral("SELECT COUNT(*) FROM tmpContagem WHERE nm = :nm ") + marca, {{":nm", nome}});
    }

    std::unique_ptr<QLabel> rotulo_;
};

TEST_P(ContagemDaListaTest, TheCountFollowsThePageFromAnotherThreadAndConnection)
{
    AvisosDoQt avisos;
    ContagemRetida retida(QStringLiteral("/* retida */"));
    conta(QStringLiteral("par"), QStringLiteral("/* retida */"));
    // The window's thread is free while the count runs: the label waits, empty.
    retida.esperaRetida();
    QApplication::processEvents();
    EXPECT_TRUE(rotulo_->text().isEmpty());
    EXPECT_EQ(ConexoesDeFundo().size(), 1);
    retida.solta();
    EXPECT_TRUE(esperaAte([this] { return !rotulo_->text().isEmpty(); }));
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(kLinhas / 2));
    ASSERT_EQ(retida.threads().size(), 1);
    EXPECT_NE(retida.threads().constFirst(), QThread::currentThread());
    EXPECT_TRUE(semContagens());
    EXPECT_TRUE(AvisosDoQt::avisos().isEmpty()) << AvisosDoQt::avisos().join(u'\n').toStdString();
}

// Opening a connection costs more than most counts: the next count runs on the connection the
// last one kept, on its thread; a count that fails ends it, and so does the program's own
// connection to that database closing.
TEST_P(ContagemDaListaTest, TheNextCountRunsOnTheConnectionTheLastOneKept)
{
    AvisosDoQt avisos;
    ContagemRetida registro(QStringLiteral("/* nunca retida */"));
    for (const auto& [nome, esperado] :
         {std::pair{QStringLiteral("par"), kLinhas / 2}, std::pair{QStringLiteral("impar"), kLinhas - kLinhas / 2},
          std::pair{QStringLiteral("par"), kLinhas / 2}}) {
        conta(nome);
        ASSERT_TRUE(semContagens());
        EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(esperado));
        EXPECT_EQ(ConexoesDeFundo().size(), 1);
    }
    const QList<QThread*> threads = registro.threads();
    ASSERT_EQ(threads.size(), 3);
    EXPECT_EQ(threads.at(1), threads.at(0));
    EXPECT_EQ(threads.at(2), threads.at(0));

    // A failure ends the kept connection; the next count opens one anew.
    exq::frames::MostraQuantidade(rotulo_.get(), QStringLiteral("SELECT COUNT(*) FROM tmpNaoExiste"), {});
    EXPECT_TRUE(semConexoes());
    conta(QStringLiteral("impar"));
    ASSERT_TRUE(semContagens());
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(kLinhas - kLinhas / 2));
    EXPECT_EQ(ConexoesDeFundo().size(), 1);

    // Another connection of the program to the same database closing ends the kept one, so that
    // nothing holds the database once the program lets it go.
    {
        exq::db::Connection outra(QStringLiteral("exq_test_outra"));
        outra.open(*exq::db::openedWith(db()));
        outra.close();
    }
    EXPECT_TRUE(ConexoesDeFundo().isEmpty());
    EXPECT_TRUE(AvisosDoQt::avisos().isEmpty()) << AvisosDoQt::avisos().join(u'\n').toStdString();
}

TEST_P(ContagemDaListaTest, ANewerListDropsTheCountOfTheOneBeforeEvenWhenItEndsLater)
{
    ContagemRetida retida(QStringLiteral("/* primeira */"));
    conta(QStringLiteral("par"), QStringLiteral("/* primeira */"));
    retida.esperaRetida();
    conta(QStringLiteral("impar"));
    EXPECT_TRUE(esperaAte([this] { return !rotulo_->text().isEmpty(); }));
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(kLinhas - kLinhas / 2));
    // The first one ends now, after the second: its number never shows.
    retida.solta();
    EXPECT_TRUE(semContagens());
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(kLinhas - kLinhas / 2));

    // A list that holds its whole result drops a count still running, too.
    ContagemRetida outra(QStringLiteral("/* outra */"));
    conta(QStringLiteral("par"), QStringLiteral("/* outra */"));
    outra.esperaRetida();
    exq::frames::MostraQuantidade(rotulo_.get(), 7);
    outra.solta();
    EXPECT_TRUE(semContagens());
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: 7"));
}

TEST_P(ContagemDaListaTest, ALabelClosedWhileItsCountRunsLeavesNoConnection)
{
    AvisosDoQt avisos;
    {
        ContagemRetida retida(QStringLiteral("/* retida */"));
        conta(QStringLiteral("par"), QStringLiteral("/* retida */"));
        retida.esperaRetida();
        rotulo_.reset();
        retida.solta();
        EXPECT_TRUE(semConexoes());
    }
    EXPECT_TRUE(AvisosDoQt::avisos().isEmpty()) << AvisosDoQt::avisos().join(u'\n').toStdString();
    // The program's own connection goes on as before.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tmpContagem")).toInt(), kLinhas);
}

// A count that would run for a long while is interrupted in the database when its label
// closes, not left to run to its end: SQLite's interrupt, PostgreSQL's cancel request (sent
// once the server shows the statement running).
TEST_P(ContagemDaListaTest, ALabelClosedInterruptsItsLongCountInTheDatabase)
{
    const bool pg = db().engine() == exq::db::Engine::Postgres;
    const QString longa =
        pg ? QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_sleep(20)) AS s /* longa */")
           : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000) "
                            "SELECT COUNT(*) FROM n /* longa */");
    exq::frames::MostraQuantidade(rotulo_.get(), longa, {});
    // The driver runs it as EXECUTE of a prepared statement: known by what it waits on.
    if (pg) {
        ASSERT_TRUE(exq::test::EsperaSonoNoBanco(db(), QStringLiteral("the count asleep in the database")));
    }
    rotulo_.reset();
    EXPECT_TRUE(semConexoes());
    if (pg) {
        EXPECT_EQ(exq::test::SonosNoBanco(db()), 0) << "the count was interrupted in the database";
    }
}

TEST_P(ContagemDaListaTest, AListCutByTheCapCountsItsWholeResultAndOneThatHoldsItDoesNot)
{
    TQueryLista lista;
    lista.Add(QStringLiteral("SELECT id, nm FROM tmpContagem WHERE id > :de ORDER BY id"));
    lista.Bind(QStringLiteral(":de"), 0);
    lista.Open();
    const auto contagem = lista.ContagemDoResultado();
    ASSERT_TRUE(contagem.has_value());
    exq::frames::MostraQuantidade(rotulo_.get(), contagem->first, contagem->second);
    EXPECT_TRUE(esperaAte([this] { return !rotulo_->text().isEmpty(); }));
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(kLinhas));

    lista.Bind(QStringLiteral(":de"), kLinhas - 3);
    lista.Open();
    EXPECT_FALSE(lista.ContagemDoResultado().has_value());
    EXPECT_EQ(lista.rowCount(), 3);
    EXPECT_TRUE(semContagens());
}

// The count the user looks at comes before the rows past the page: the rest of a list read in
// steps waits while its count runs and follows its answer; a count that takes long holds the
// rest back TQueryLista::EsperaPelaContagem at most.
TEST_P(ContagemDaListaTest, TheRestOfAListWaitsForItsCountAMomentAtMost)
{
    for (const bool soltaAntes : {true, false}) {
        SCOPED_TRACE(soltaAntes ? "count answered first" : "count held past the wait");
        ContagemRetida retida(QStringLiteral("/* retida */"));
        TQueryLista lista;
        lista.Add(QStringLiteral("SELECT id, nm FROM tmpContagem ORDER BY id"));
        lista.EmEtapas();
        QString rotuloNaPrimeiraFatia = QStringLiteral("(no slice)");
        QObject::connect(&lista, &QAbstractItemModel::rowsInserted, &lista, [&] {
            if (rotuloNaPrimeiraFatia == QStringLiteral("(no slice)"))
                rotuloNaPrimeiraFatia = rotulo_->text();
        });
        QElapsedTimer desdeAPagina;
        desdeAPagina.start();
        lista.Open();
        ASSERT_EQ(lista.rowCount(), TQueryLista::PrimeiraPagina);
        exq::frames::MostraQuantidade(rotulo_.get(), QStringLiteral("SELECT COUNT(*) FROM tmpContagem /* retida */"),
                                      {});
        retida.esperaRetida();
        if (soltaAntes) {
            // Well within the wait, the rest has not started: the count is still held.
            while (desdeAPagina.elapsed() < TQueryLista::EsperaPelaContagem.count() / 4)
                QApplication::processEvents();
            EXPECT_EQ(lista.rowCount(), TQueryLista::PrimeiraPagina);
            retida.solta();
            EXPECT_TRUE(esperaAte([&] { return !lista.RestantePendente(); }));
            EXPECT_EQ(rotuloNaPrimeiraFatia, QStringLiteral("Qtd.: %1").arg(kLinhas));
        } else {
            EXPECT_TRUE(esperaAte([&] { return lista.rowCount() > TQueryLista::PrimeiraPagina; }));
            EXPECT_GE(desdeAPagina.elapsed(), TQueryLista::EsperaPelaContagem.count());
            EXPECT_EQ(rotuloNaPrimeiraFatia, QString());
            EXPECT_EQ(exq::db::BackgroundScalar::unanswered(), 1);
            retida.solta();
            EXPECT_TRUE(esperaAte([&] { return !lista.RestantePendente() && !rotulo_->text().isEmpty(); }));
        }
        EXPECT_EQ(lista.rowCount(), TQueryLista::LimiteMaximo);
        EXPECT_TRUE(semContagens());
    }
}

// The counts asked and not yet answered are one question, the counting threads alive another:
// a thread kept with its connection for the next count holds no wait for the answers (screens'
// and tests'), while the program's close still finds it, cancels it and waits for its end.
TEST_P(ContagemDaListaTest, AKeptCountingConnectionHoldsNoWaitForAnswers)
{
    conta(QStringLiteral("par"));
    EXPECT_EQ(exq::db::BackgroundScalar::unanswered(), 1);
    EXPECT_TRUE(exq::test::EsperaContagens());
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(kLinhas / 2));
    EXPECT_EQ(exq::db::BackgroundScalar::unanswered(), 0);
    EXPECT_EQ(exq::db::BackgroundScalar::threadsAlive(), 1);
    EXPECT_EQ(ConexoesDeFundo().size(), 1);
    exq::db::BackgroundScalar::cancelAndWaitAll();
    EXPECT_EQ(exq::db::BackgroundScalar::threadsAlive(), 0);
    EXPECT_TRUE(ConexoesDeFundo().isEmpty());
}

// A wait for the counts that reaches its guard fails the test and says what it waited for, and
// how things stood: it never lets the test go on as if the count had come.
TEST_P(ContagemDaListaTest, AWaitForTheCountsThatRunsOutFailsNamingWhatItWaitedFor)
{
    ContagemRetida retida(QStringLiteral("/* retida */"));
    conta(QStringLiteral("par"), QStringLiteral("/* retida */"));
    retida.esperaRetida();
    EXPECT_NONFATAL_FAILURE(exq::test::EsperaContagens(std::chrono::milliseconds(200)),
                            "Waited 200 ms in vain for every list's count and rest: 1 count(s) unanswered, 0 "
                            "list(s) with rows still to read");
    EXPECT_TRUE(rotulo_->text().isEmpty());
    retida.solta();
    EXPECT_TRUE(exq::test::EsperaContagens());
    EXPECT_EQ(rotulo_->text(), QStringLiteral("Qtd.: %1").arg(kLinhas / 2));
}

// A wait for a statement asleep in the database that reaches its guard fails the test, saying
// what it waited for and what the database's sessions were doing.
TEST_P(ContagemDaListaTest, AWaitForAStatementAsleepThatRunsOutFailsNamingWhatItWaitedFor)
{
    if (db().engine() != exq::db::Engine::Postgres)
        GTEST_SKIP() << "PostgreSQL: the server lists its sessions asleep";
    EXPECT_NONFATAL_FAILURE(
        exq::test::EsperaSonoNoBanco(db(), QStringLiteral("a sleep never started"), std::chrono::milliseconds(200)),
        "Waited 200 ms in vain for a sleep never started: 0 waiting of 1 wanted; sessions: ");
}

// A count that fails (a statement the database refuses) leaves the label empty, with no dialog.
TEST_P(ContagemDaListaTest, ACountThatFailsShowsNothing)
{
    exq::frames::MostraQuantidade(rotulo_.get(), QStringLiteral("SELECT COUNT(*) FROM tmpNaoExiste"), {});
    EXPECT_TRUE(semContagens());
    QApplication::processEvents();
    EXPECT_TRUE(rotulo_->text().isEmpty());
}

// A count a test asked and never saw answered ends with the test: the next one starts with no
// count unanswered and no counting thread, whatever the fixture.
class ContagemEntreTestes : public exq::test::SessionTest {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(ContagemEntreTestes, ATestLeavesACountAnsweredButNeverShown)
{
    QLabel rotulo;
    exq::frames::MostraQuantidade(&rotulo, QStringLiteral("SELECT COUNT(*) FROM tmpNaoExiste"), {});
    // The count failed and its thread ended: its answer waits for an event loop the test never runs.
    QElapsedTimer desde;
    desde.start();
    while (!ConexoesDeFundo().isEmpty() && desde.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_TRUE(ConexoesDeFundo().isEmpty()) << "the count never ended";
    EXPECT_EQ(exq::db::BackgroundScalar::unanswered(), 1);
}

// Runs after the test above (tests run in the order they are written).
TEST_P(ContagemEntreTestes, TheNextTestFindsNoCountOfTheOneBefore)
{
    QApplication::processEvents();
    EXPECT_EQ(exq::db::BackgroundScalar::unanswered(), 0);
    EXPECT_EQ(exq::db::BackgroundScalar::threadsAlive(), 0);
    EXPECT_TRUE(exq::test::EsperaContagens(std::chrono::seconds(5)));
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(ContagemDaListaTest);
EXQ_INSTANTIATE_DB_TEST(ContagemEntreTestes);
