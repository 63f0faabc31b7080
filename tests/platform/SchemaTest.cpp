// Migrations: a new database gets every step once, an older one the steps it misses; the
// embedded database keeps each catalog in a file beside the main one.
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace exq::db;

namespace {

const bool registered = [] {
    Migrations::add({QStringLiteral("20261212_0902_test_schema"),
                     QStringLiteral("CREATE TABLE tstVersao (idVersao {{ID}}, nmVersao VARCHAR(20));"
                                    "INSERT INTO tstVersao (nmVersao) VALUES ('primeira')")});
    return true;
}();

class Schema : public exq::test::DbTest {};

TEST_P(Schema, UpgradeRunsEachStepOnce)
{
    upgradeSchema(db());
    upgradeSchema(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstVersao")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM exqMigracao")).toInt(),
              static_cast<int>(Migrations::ordered().size()));
}

TEST_P(Schema, AnOlderDatabaseGetsTheStepsItMisses)
{
    db().exec(QStringLiteral("DROP TABLE tstVersao"));
    db().exec(QStringLiteral("DELETE FROM exqMigracao WHERE idMigracao = :id"),
              {{":id", QStringLiteral("20261212_0902_test_schema")}});
    upgradeSchema(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmVersao FROM tstVersao")).toString(), QStringLiteral("primeira"));
}

TEST_P(Schema, StatementsSplitOutsideQuotesAndBodies)
{
    const QStringList parts = Dialect::splitStatements(
        QStringLiteral("SELECT ';' AS a; -- comentário; com ponto e vírgula\nCREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$;;"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("SELECT ';' AS a"));
    EXPECT_TRUE(parts[1].contains(QStringLiteral("SELECT 1;")));
}

TEST_P(Schema, TriggerBodiesStayInOneStatement)
{
    const QStringList parts = Dialect::splitStatements(
        QStringLiteral("CREATE TABLE a (x INTEGER);\n"
                       "CREATE TRIGGER a_ins AFTER INSERT ON a BEGIN\n"
                       "  UPDATE a SET x = CASE WHEN new.x > 0 THEN new.x ELSE 0 END WHERE rowid = new.rowid;\n"
                       "  SELECT 'end;';\n"
                       "END;\n"
                       "create temp trigger b_del after delete on a begin select 1; end;"
                       "CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW EXECUTE FUNCTION f();"
                       "SELECT 2"));
    ASSERT_EQ(parts.size(), 5);
    EXPECT_TRUE(parts[1].startsWith(QStringLiteral("CREATE TRIGGER a_ins")));
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral("END")));
    EXPECT_TRUE(parts[2].endsWith(QStringLiteral("end")));
    EXPECT_TRUE(parts[3].endsWith(QStringLiteral("f()")));
    EXPECT_EQ(parts[4], QStringLiteral("SELECT 2"));
    if (engine() == Engine::Sqlite) {
        db().execScript(QStringLiteral("CREATE TABLE tstGatilho (x INTEGER, y INTEGER);"
                                       "CREATE TRIGGER tstGatilho_ins AFTER INSERT ON tstGatilho BEGIN "
                                       "UPDATE tstGatilho SET y = CASE WHEN new.x > 0 THEN 1 ELSE 0 END; "
                                       "UPDATE tstGatilho SET y = y + 1; END;"
                                       "INSERT INTO tstGatilho (x) VALUES (5)"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT y FROM tstGatilho")).toInt(), 2);
    }
}

EXQ_INSTANTIATE_DB_TEST(Schema);

TEST(EmbeddedDatabase, CatalogsLiveInFilesBesideTheMainOne)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("dbZuzuzorodiz.sqlite"));
    {
        Connection c(QStringLiteral("exq_files"));
        c.open(ConnectionSettings::sqlite(file));
        upgradeSchema(c);
        c.exec(QStringLiteral("CREATE TABLE dbFolha.tstArquivo (id INTEGER)"));
    }
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("dbZuzuzorodiz.dbFolha.sqlite"))));
    Connection again(QStringLiteral("exq_files"));
    again.open(ConnectionSettings::sqlite(file));
    upgradeSchema(again); // nothing left to do, and the catalog's table is still there
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT COUNT(*) FROM dbFolha.tstArquivo")).toInt(), 0);
}

} // namespace
