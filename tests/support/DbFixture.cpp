#include "tests/support/DbFixture.h"

#include "platform/db/BackgroundScalar.h"
#include "platform/db/Schema.h"
#include "tests/support/SqliteTemplate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUuid>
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

// A copy of a template that this program's steps and views migrated (the template's name is
// their digest) needs no upgrade: the check reads that every step is recorded, and does the
// rest an upgrade of a current database does (the operation codes registered since, and on
// SQLite the connection's temporary views) without the upgrade's statement per view.
void readyCopy(db::Connection& copy)
{
    db::checkSchema(copy);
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
    const QString tpl = templateName();
    postgresDatabase_ = QStringLiteral("exq_t_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    MaintenanceConnection& admin = MaintenanceConnection::get();
    admin->scalar(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{":k", kTemplateLock}});
    try {
        const bool exists =
            !db::isNull(admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{":n", tpl}}));
        if (!exists) {
            // Names of databases cannot be bound; these are made here from digits and hex.
            admin->exec(QStringLiteral("CREATE DATABASE ") + tpl);
            try {
                db::Connection builder(QStringLiteral("exq_test_template"));
                builder.open(postgresSettings(tpl));
                db::upgradeSchema(builder);
                allowClockPin(builder);
            } catch (...) {
                admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + tpl);
                throw;
            }
        }
        admin->exec(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(postgresDatabase_, tpl, admin.copyStrategy()));
    } catch (...) {
        admin->scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kTemplateLock}});
        throw;
    }
    admin->scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kTemplateLock}});
    connection_.open(postgresSettings(postgresDatabase_));
    readyCopy(connection_);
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
