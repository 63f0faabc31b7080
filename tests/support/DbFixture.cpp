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
#include <functional>
#include <stdexcept>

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

// A copy of a template; a session still connected to it (the one that made it, while its
// server process ends) makes PostgreSQL refuse the copy for a moment.
void copyTemplate(MaintenanceConnection& admin, const QString& tpl, const QString& copy)
{
    for (int attempt = 1;; ++attempt) {
        try {
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(copy, tpl, admin.copyStrategy()));
            return;
        } catch (const db::DbError& e) {
            if (attempt == 20 || !e.text().contains(QLatin1String("is being accessed by other users")))
                throw;
        }
        QThread::msleep(100);
    }
}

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
    postgresDatabase_ = QStringLiteral("exq_t_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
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
    copyTemplate(admin, readied, postgresDatabase_);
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
    try {
        MaintenanceConnection::get()->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + postgresDatabase_);
    } catch (...) {
        // The cluster is thrown away at the end of the run anyway.
    }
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
