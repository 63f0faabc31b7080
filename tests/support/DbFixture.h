#pragma once

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Connection.h"

#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace exq::test {

// A fresh, migrated database per test: SQLite in memory (or in a private folder, when a child
// process must open it too), or a PostgreSQL database copied from a migrated template on the
// throwaway cluster that scripts/test.sh starts (EXQ_TEST_PG = "<socket folder or host>:<port>",
// EXQ_TEST_PG_USER).
class TestDatabase {
public:
    enum class Sqlite { InMemory, OnDisk };
    TestDatabase(db::Connection& connection, db::Engine engine, Sqlite sqlite = Sqlite::InMemory);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    static bool postgresConfigured();
    // Settings of a PostgreSQL database of the test cluster.
    static db::ConnectionSettings postgresSettings(const QString& database);
    // Lets Connection::pinClock work on a PostgreSQL test database (as its owner); the
    // template every test database copies has it already.
    static void allowClockPin(db::Connection& connection);
    // Settings with which another connection, or another process, opens this database (not
    // for SQLite in memory).
    db::ConnectionSettings settings() const;

private:
    db::Connection& connection_;
    QString postgresDatabase_;
    std::unique_ptr<QTemporaryDir> sqliteFolder_;
};

// Tests that run once per engine: TEST_P(MySuite, ...) with `class MySuite : public DbTest {}`
// and EXQ_INSTANTIATE_DB_TEST(MySuite). DM is set up on the fresh database.
class DbTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Connection& db() { return dm_->ADOConnection1; }
    db::Engine engine() const { return GetParam(); }
    const TestDatabase& testDatabase() const { return *database_; }
    // A suite whose child processes open the test's database keeps SQLite on disk.
    virtual TestDatabase::Sqlite sqliteStorage() const { return TestDatabase::Sqlite::InMemory; }

private:
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<TestDatabase> database_;
};

// DbTest with the session object `Local` created on a private working folder.
class SessionTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

} // namespace exq::test

namespace exq::db {
inline void PrintTo(Engine engine, std::ostream* os)
{
    *os << (engine == Engine::Sqlite ? "SQLite" : "PostgreSQL");
}
} // namespace exq::db

namespace exq::test {

} // namespace exq::test

#define EXQ_INSTANTIATE_DB_TEST(Suite)                                                                                 \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(exq::db::Engine::Sqlite, exq::db::Engine::Postgres),    \
                             exq::test::engineName)
