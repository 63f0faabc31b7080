#include "tests/support/DbFixture.h"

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

// How each test's database is copied from the template. PostgreSQL 15 and later copy through
// the write-ahead log page by page (WAL_LOG), and the copy's dirty pages are written out again
// later or evicted when the database is dropped: for the template's 1,600 relations, more
// server CPU than most tests themselves take. A copy of the files (FILE_COPY) costs about a
// third of it, create and drop together; the two checkpoints it asks for are cheap on the test
// cluster, which runs without fsync. Older servers copy files anyway and know no STRATEGY.
QString copyStrategy(db::Connection& admin)
{
    const int version = admin.scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt();
    return version >= 150000 ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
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
        db::upgradeSchema(connection_);
        return;
    }
    const QString tpl = templateName();
    postgresDatabase_ = QStringLiteral("exq_t_%1_%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    {
        // Kept until the database is dropped: a new server process per connection is a good
        // part of what a test costs the server.
        postgresAdmin_ = std::make_unique<db::Connection>(QStringLiteral("exq_test_admin_") + postgresDatabase_);
        db::Connection& admin = *postgresAdmin_;
        admin.open(postgresSettings(QStringLiteral("postgres")));
        admin.scalar(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{":k", kTemplateLock}});
        try {
            const bool exists = !db::isNull(
                admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{":n", tpl}}));
            if (!exists) {
                // Names of databases cannot be bound; these are made here from digits and hex.
                admin.exec(QStringLiteral("CREATE DATABASE ") + tpl);
                try {
                    db::Connection builder(QStringLiteral("exq_test_template"));
                    builder.open(postgresSettings(tpl));
                    db::upgradeSchema(builder);
                    allowClockPin(builder);
                } catch (...) {
                    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + tpl);
                    throw;
                }
            }
            admin.exec(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(postgresDatabase_, tpl, copyStrategy(admin)));
        } catch (...) {
            admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kTemplateLock}});
            throw;
        }
        admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kTemplateLock}});
    }
    connection_.open(postgresSettings(postgresDatabase_));
    db::upgradeSchema(connection_);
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
        postgresAdmin_->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + postgresDatabase_);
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
