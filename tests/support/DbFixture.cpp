#include "tests/support/DbFixture.h"

#include "core/services/RightsServices.h"
#include "platform/db/BackgroundScalar.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "tests/support/SqliteTemplate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace exq::test {

namespace {

constexpr qint64 kTemplateLock = 7213001;

// Names the set of migrations and views: a changed schema makes new templates on both engines.
QString schemaDigest()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const db::Migration& m : db::Migrations::ordered()) {
        hash.addData(m.id.toUtf8());
        hash.addData(m.sql.toUtf8());
        hash.addData(m.postgresSql.toUtf8());
        hash.addData(m.sqliteSql.toUtf8());
        hash.addData(m.splitFrom.toUtf8());
    }
    for (const db::View& v : db::Views::all())
        hash.addData(v.select.toUtf8());
    hash.addData(QByteArrayView("clock pin allowed"));
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString templateName()
{
    return QStringLiteral("exq_tpl_") + schemaDigest();
}

// The cluster's maintenance database, on one connection for the whole test process: a server
// process started and ended for every test cost the server about as much as the copy of the
// database. Opened with the first PostgreSQL test; closed when the run ends, while the
// QApplication still stands. It holds no session state between tests: the template lock is
// taken and given back within each test's set-up.
class MaintenanceConnection : public ::testing::Environment {
public:
    static MaintenanceConnection& get()
    {
        static auto* const environment =
            static_cast<MaintenanceConnection*>(::testing::AddGlobalTestEnvironment(new MaintenanceConnection));
        environment->open();
        return *environment;
    }
    void TearDown() override { connection_.reset(); }
    db::Connection* operator->() { return connection_.get(); }
    db::Connection& operator*() { return *connection_; }

    // How each test's database is copied from the template. PostgreSQL 15 and later copy
    // through the write-ahead log page by page (WAL_LOG), and the copy's dirty pages are
    // written out again later or evicted when the database is dropped: for the template's
    // 1,600 relations, more server CPU than most tests themselves take. A copy of the files
    // (FILE_COPY) costs about a third of it, create and drop together; the two checkpoints it
    // asks for are cheap on the test cluster, which runs without fsync. Older servers copy
    // files anyway and know no STRATEGY.
    const QString& copyStrategy() const { return copyStrategy_; }

private:
    void open()
    {
        if (connection_)
            return;
        auto opened = std::make_unique<db::Connection>(QStringLiteral("exq_test_admin"));
        opened->open(TestDatabase::postgresSettings(QStringLiteral("postgres")));
        const int version = opened->scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt();
        copyStrategy_ = version >= 150000 ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
        connection_ = std::move(opened);
    }

    std::unique_ptr<db::Connection> connection_;
    QString copyStrategy_;
};

// What a start of the program does to a database that is up to date: the check reads that
// every step and view is there, registers the operation codes added since and, on SQLite,
// makes the connection's temporary views.
void readyCopy(db::Connection& copy)
{
    db::checkSchema(copy);
}

// Names the operation codes this program has registered so far: what readyCopy writes into a
// copy of the migrated template.
QString operationsDigest()
{
    QList<qint64> codes = direitos::OperacoesRegistradas().values();
    std::sort(codes.begin(), codes.end());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const qint64 code : codes)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&code), sizeof code));
    return QString::fromLatin1(hash.result().toHex().left(12));
}

bool databaseExists(db::Connection& admin, const QString& name)
{
    return !db::isNull(admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{":n", name}}));
}

// Makes the template `name` unless it is there: `from` copied (or an empty database), then
// readied by `ready` under a name of its own, and renamed when done, so that a template under
// its final name is always whole. Templates are made one at a time in the cluster (the lock);
// the copies of a template made are taken without it, side by side (PostgreSQL copies one
// template for several sessions at once; it refuses only while someone is connected to it).
void ensureTemplate(MaintenanceConnection& admin, const QString& name, const QString& from,
                    const std::function<void(db::Connection&)>& ready)
{
    if (databaseExists(*admin, name))
        return;
    admin->scalar(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{":k", kTemplateLock}});
    const auto unlock = qScopeGuard([&] {
        try {
            admin->scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kTemplateLock}});
        } catch (...) {
            // A lost connection gave the lock back with its session.
        }
    });
    if (databaseExists(*admin, name))
        return;
    // Names of databases cannot be bound; these are made here from digits and hex.
    const QString building = name + QStringLiteral("_new");
    // Left behind by a process that was killed while it made the template.
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + building);
    admin->exec(QStringLiteral("CREATE DATABASE ") + building +
                (from.isEmpty() ? QString() : QStringLiteral(" TEMPLATE %1%2").arg(from, admin.copyStrategy())));
    try {
        {
            db::Connection builder(QStringLiteral("exq_test_template"));
            builder.open(TestDatabase::postgresSettings(building));
            ready(builder);
        }
        admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    } catch (...) {
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + building);
        throw;
    }
}

bool accessedByOthers(const db::DbError& e)
{
    return e.text().contains(QLatin1String("is being accessed by other users"));
}

// A copy of a template; a session still connected to it (the one that made it, while its
// server process ends) makes PostgreSQL refuse the copy for a moment.
void copyTemplate(db::Connection& admin, const QString& strategy, const QString& tpl, const QString& copy)
{
    for (int attempt = 1;; ++attempt) {
        try {
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(copy, tpl, strategy));
            return;
        } catch (const db::DbError& e) {
            if (attempt == 20 || !accessedByOthers(e))
                throw;
        }
        QThread::msleep(100);
    }
}

QString newDatabaseName()
{
    return QStringLiteral("exq_t_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
}

// Whether a case on PostgreSQL is still to run in this process after the current one (or, outside
// a case, at all): only then is a copy made ahead worth its making.
bool aPostgresCaseFollows()
{
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* const current = run.current_test_info();
    bool pastCurrent = current == nullptr;
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo* const info = suite.GetTestInfo(t);
            if (info == current) {
                pastCurrent = true;
                continue;
            }
            if (pastCurrent && info->should_run() && QByteArrayView(info->name()).endsWith("/PostgreSQL"))
                return true;
        }
    }
    return false;
}

// Each case's database is copied from the readied template, and dropped when the case ends:
// together about as much server time as a small case itself. Both are done here, on a
// thread and a maintenance connection of their own, while the cases run: the copy for the
// next case is made during the current one (from the same template, which no case ever
// writes, so it holds nothing of any case), and the databases of ended cases are dropped
// after it. A case whose copy is not ready (the process's first, or one of another template)
// makes its own at once, as before. What is left when the run ends is dropped then.
class CopiesAhead : public ::testing::Environment {
public:
    static CopiesAhead& get()
    {
        static auto* const environment =
            static_cast<CopiesAhead*>(::testing::AddGlobalTestEnvironment(new CopiesAhead));
        return *environment;
    }

    ~CopiesAhead() override
    {
        // Reached without TearDown only when the process ends outside the run: the cluster is
        // thrown away with it.
        if (worker_.joinable())
            worker_.detach();
    }

    // The name of a fresh copy of `tpl`, made ahead or now; `admin` makes it when none is ready.
    QString take(MaintenanceConnection& admin, const QString& tpl)
    {
        QString name;
        {
            std::unique_lock lock(mutex_);
            ensureWorker();
            changed_.wait(lock, [&] { return !(making_ && wanted_ == tpl); });
            if (!spare_.isEmpty()) {
                if (spareTemplate_ == tpl)
                    name = spare_;
                else
                    drops_.push_back({spare_, 0});
                spare_.clear();
            }
            wanted_.clear();
        }
        if (name.isEmpty()) {
            name = newDatabaseName();
            copyTemplate(*admin, admin.copyStrategy(), tpl, name);
        }
        if (aPostgresCaseFollows()) {
            const std::lock_guard lock(mutex_);
            wanted_ = tpl;
            strategy_ = admin.copyStrategy();
        }
        changed_.notify_all();
        return name;
    }

    void drop(const QString& name)
    {
        {
            const std::lock_guard lock(mutex_);
            ensureWorker();
            drops_.push_back({name, 0});
        }
        changed_.notify_all();
    }

    void TearDown() override
    {
        {
            const std::lock_guard lock(mutex_);
            if (!worker_.joinable())
                return;
            wanted_.clear();
            ending_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

private:
    struct Drop {
        QString name;
        int attempts;
    };

    void ensureWorker()
    {
        if (!worker_.joinable())
            worker_ = std::thread([this] { work(); });
    }

    void work()
    {
        std::optional<db::Connection> admin;
        try {
            admin.emplace(QStringLiteral("exq_test_copies_ahead"));
            admin->open(TestDatabase::postgresSettings(QStringLiteral("postgres")));
        } catch (...) {
            admin.reset(); // No copies ahead: each case makes its own, and drops stay undone.
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return ending_ || (!wanted_.isEmpty() && spare_.isEmpty()) || !drops_.empty(); });
            if (!wanted_.isEmpty() && spare_.isEmpty()) {
                const QString tpl = wanted_;
                const QString strategy = strategy_;
                const QString name = newDatabaseName();
                making_ = true;
                lock.unlock();
                bool made = false;
                try {
                    if (admin) {
                        copyTemplate(*admin, strategy, tpl, name);
                        made = true;
                    }
                } catch (...) {
                    // The case that wanted it makes its own, and meets the error itself.
                }
                lock.lock();
                making_ = false;
                if (made) {
                    if (wanted_ == tpl) {
                        spare_ = name;
                        spareTemplate_ = tpl;
                    } else {
                        drops_.push_back({name, 0});
                    }
                }
                // A case that asked for another template meanwhile keeps its request.
                if (wanted_ == tpl)
                    wanted_.clear();
                changed_.notify_all();
                continue;
            }
            if (!drops_.empty()) {
                Drop next = drops_.front();
                drops_.pop_front();
                lock.unlock();
                bool again = false;
                try {
                    if (admin)
                        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + next.name);
                } catch (const db::DbError& e) {
                    // The server itself waits five seconds for the sessions on the database to
                    // end before it refuses: a session of the ended case still closing gets one
                    // more try, after the work queued behind it. Any other failure leaves the
                    // database to the cluster, which is thrown away at the end of the run.
                    again = accessedByOthers(e) && ++next.attempts < 2;
                }
                lock.lock();
                if (again)
                    drops_.push_back(next);
                continue;
            }
            if (ending_) {
                if (spare_.isEmpty())
                    break;
                drops_.push_back({spare_, 0});
                spare_.clear();
            }
        }
        lock.unlock();
        admin.reset();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
    QString wanted_; // The template of the copy the next case wants, while it is to be made.
    QString strategy_;
    bool making_ = false;
    QString spare_; // A copy made ahead, not yet taken, and its template.
    QString spareTemplate_;
    std::deque<Drop> drops_;
    bool ending_ = false;
};

} // namespace

void TestDatabase::allowClockPin(db::Connection& connection)
{
    connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS exqRelogioDeTeste (id INTEGER)"));
}

bool TestDatabase::postgresConfigured()
{
    return !qEnvironmentVariableIsEmpty("EXQ_TEST_PG");
}

db::ConnectionSettings TestDatabase::postgresSettings(const QString& database)
{
    QString target = qEnvironmentVariable("EXQ_TEST_PG");
    int port = 0;
    static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d+)$"));
    const auto match = withPort.match(target);
    if (match.hasMatch()) {
        target = match.captured(1);
        port = match.captured(2).toInt();
    }
    return db::ConnectionSettings::postgres(target, port, database, qEnvironmentVariable("EXQ_TEST_PG_USER"));
}

TestDatabase::TestDatabase(db::Connection& connection, db::Engine engine, Sqlite sqlite) : connection_(connection)
{
    if (engine == db::Engine::Sqlite) {
        QString file = QStringLiteral(":memory:");
        if (sqlite == Sqlite::OnDisk) {
            sqliteFolder_ = std::make_unique<QTemporaryDir>();
            if (!sqliteFolder_->isValid())
                throw std::runtime_error("no temporary folder for the test database");
            file = sqliteFolder_->filePath(QStringLiteral("teste.sqlite"));
        }
        connection_.open(db::ConnectionSettings::sqlite(file));
        SqliteTemplate::copyInto(connection_, schemaDigest());
        readyCopy(connection_);
        return;
    }
    MaintenanceConnection& admin = MaintenanceConnection::get();
    // The migrated template, then a copy of it readied for this program's operation codes
    // once: each test's copy of that needs nothing more.
    const QString migrated = templateName();
    ensureTemplate(admin, migrated, QString(), [](db::Connection& builder) {
        db::upgradeSchema(builder);
        allowClockPin(builder);
    });
    const QString readied = migrated + u'_' + operationsDigest();
    ensureTemplate(admin, readied, migrated, &readyCopy);
    postgresDatabase_ = CopiesAhead::get().take(admin, readied);
    connection_.open(postgresSettings(postgresDatabase_));
}

db::ConnectionSettings TestDatabase::settings() const
{
    if (!postgresDatabase_.isEmpty())
        return postgresSettings(postgresDatabase_);
    return db::ConnectionSettings::sqlite(sqliteFolder_ ? sqliteFolder_->filePath(QStringLiteral("teste.sqlite"))
                                                        : QStringLiteral(":memory:"));
}

TestDatabase::~TestDatabase()
{
    connection_.close();
    if (postgresDatabase_.isEmpty())
        return;
    CopiesAhead::get().drop(postgresDatabase_);
}

void DbTest::SetUp()
{
    if (GetParam() == db::Engine::Postgres && !TestDatabase::postgresConfigured())
        GTEST_SKIP() << "EXQ_TEST_PG is not set: run the tests through scripts/test.sh";
    dm_ = std::make_unique<TDM>();
    DM = dm_.get();
    database_ = std::make_unique<TestDatabase>(dm_->ADOConnection1, GetParam(), sqliteStorage());
}

void DbTest::TearDown()
{
    // A count still running holds a connection to the test's database, which is dropped next.
    db::BackgroundScalar::cancelAndWaitAll();
    database_.reset();
    if (DM == dm_.get())
        DM = nullptr;
    dm_.reset();
}

void SessionTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    Local = new TLocal();
}

void SessionTest::TearDown()
{
    delete Local;
    Local = nullptr;
    DbTest::TearDown();
}

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

} // namespace exq::test
