// The embedded database's write locks: a transaction locks the main file at once (writers
// queue there) and another catalog only when it writes to it, so that a commit of the main
// file alone is a single-file commit; a transaction over two files is still all or nothing.
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exq::db;

namespace {

class SqliteLocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        const ConnectionSettings settings =
            ConnectionSettings::sqlite(folder_.filePath(QStringLiteral("travas.sqlite")));
        first_.open(settings);
        second_.open(settings);
        first_.execScript(QStringLiteral("CREATE TABLE trvLinha (n INTEGER PRIMARY KEY);"
                                         "CREATE TABLE dbFolha.trvLinha (n INTEGER PRIMARY KEY)"));
        // The second program gives up at once instead of waiting for the first one's lock.
        QSqlQuery(second_.database()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    }

    qlonglong rows(Connection& c, const QString& table)
    {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    QTemporaryDir folder_;
    Connection first_{QStringLiteral("exq_trava_1")};
    Connection second_{QStringLiteral("exq_trava_2")};
};

TEST_F(SqliteLocks, ATransactionLocksTheMainFileAtOnceAndACatalogOnlyWhenItWritesThere)
{
    Transaction tx(first_);
    first_.exec(QStringLiteral("INSERT INTO trvLinha (n) VALUES (1)"));
    // Another program's transaction queues behind this one...
    EXPECT_THROW(second_.begin(), DbError);
    // ...but a catalog this transaction has not written stays free for a write of its own.
    EXPECT_NO_THROW(second_.exec(QStringLiteral("INSERT INTO dbFolha.trvLinha (n) VALUES (10)")));
    tx.commit();
    EXPECT_EQ(rows(second_, QStringLiteral("trvLinha")), 1);
    EXPECT_EQ(rows(first_, QStringLiteral("dbFolha.trvLinha")), 1);
    // Once the first has committed, the second begins.
    EXPECT_NO_THROW({
        Transaction next(second_);
        next.commit();
    });
}

TEST_F(SqliteLocks, ATransactionOverTwoFilesCommitsOrRollsBackInBoth)
{
    {
        Transaction tx(first_);
        first_.exec(QStringLiteral("INSERT INTO trvLinha (n) VALUES (1)"));
        first_.exec(QStringLiteral("INSERT INTO dbFolha.trvLinha (n) VALUES (1)"));
        // Once written, the catalog is locked for the others too.
        EXPECT_THROW(second_.exec(QStringLiteral("INSERT INTO dbFolha.trvLinha (n) VALUES (10)")), DbError);
    } // rolled back
    EXPECT_EQ(rows(second_, QStringLiteral("trvLinha")), 0);
    EXPECT_EQ(rows(second_, QStringLiteral("dbFolha.trvLinha")), 0);

    Transaction tx(first_);
    first_.exec(QStringLiteral("INSERT INTO trvLinha (n) VALUES (2)"));
    first_.exec(QStringLiteral("INSERT INTO dbFolha.trvLinha (n) VALUES (2)"));
    tx.commit();
    EXPECT_EQ(rows(second_, QStringLiteral("trvLinha")), 1);
    EXPECT_EQ(rows(second_, QStringLiteral("dbFolha.trvLinha")), 1);
}

} // namespace
