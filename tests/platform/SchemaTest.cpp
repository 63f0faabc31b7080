// Migrations: a new database gets every step once, an older one the steps it misses; the
// embedded database keeps each catalog in a file beside the main one.
#include "platform/db/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "tests/support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace exq::db;

namespace {

const bool registeredSchemaTest = [] {
    Migrations::add({QStringLiteral("20261212_0902_test_schema"),
                     QStringLiteral("CREATE TABLE tstVersao (idVersao {{ID}}, nmVersao VARCHAR(20));"
                                    "INSERT INTO tstVersao (nmVersao) VALUES ('primeira')")});
    // A column once added by the step "..._test_schema_origem", moved to a step of its own.
    Migrations::add({.id = QStringLiteral("20261212_0903_test_parte"),
                     .sql = QStringLiteral("ALTER TABLE tstVersao ADD COLUMN dsParte VARCHAR(10)"),
                     .splitFrom = QStringLiteral("20261212_0903_test_schema_origem")});
    Migrations::add({QStringLiteral("20261212_0903_test_schema_origem"),
                     QStringLiteral("CREATE TABLE tstOrigem (idOrigem {{ID}})")});
    Views::add({QStringLiteral("vwTstVersaoBase"), QStringLiteral("SELECT idVersao, nmVersao FROM tstVersao")});
    Views::add({QStringLiteral("vwTstVersaoDerivada"), QStringLiteral("SELECT nmVersao FROM vwTstVersaoBase")});
    Views::add({QStringLiteral("vwTstVersaoSozinha"), QStringLiteral("SELECT COUNT(*) AS qtd FROM tstVersao")});
    return true;
}();

const QString kTestStep = QStringLiteral("20261212_0902_test_schema");

// The database as an older program leaves it: the test step not run yet.
void forgetTestStep(Connection& c)
{
    if (c.engine() == Engine::Postgres)
        c.execScript(
            QStringLiteral("DROP VIEW vwTstVersaoDerivada; DROP VIEW vwTstVersaoBase; DROP VIEW vwTstVersaoSozinha"));
    c.exec(QStringLiteral("DROP TABLE tstVersao"));
    c.exec(QStringLiteral("DELETE FROM exqMigracao WHERE idMigracao = :id"), {{":id", kTestStep}});
}

bool tableExists(Connection& c, const QString& name)
{
    if (c.engine() == Engine::Postgres)
        return !isNull(c.scalar(QStringLiteral("SELECT to_regclass(:n)"), {{":n", name.toLower()}}));
    return !isNull(c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = :n"), {{":n", name}}));
}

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
    forgetTestStep(db());
    upgradeSchema(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmVersao FROM tstVersao")).toString(), QStringLiteral("primeira"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmVersao FROM vwTstVersaoDerivada")).toString(),
              QStringLiteral("primeira"));
}

// A new database runs a split step itself; one that ran the older step with those statements
// only records it (running it again would add the column twice).
TEST_P(Schema, ASplitStepRunsOnlyWhereItsOlderStepHasNot)
{
    upgradeSchema(db());
    EXPECT_NO_THROW(db().exec(QStringLiteral("UPDATE tstVersao SET dsParte = 'nova'")));

    db().exec(QStringLiteral("DELETE FROM exqMigracao WHERE idMigracao = '20261212_0903_test_parte'"));
    upgradeSchema(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM exqMigracao WHERE idMigracao = "
                                         "'20261212_0903_test_parte'"))
                  .toInt(),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsParte FROM tstVersao")).toString(), QStringLiteral("nova"));
}

// An older program on a database a newer one has upgraded: it refuses with a message and
// changes nothing, neither its own missing steps nor the views.
TEST_P(Schema, AProgramRefusesADatabaseWithStepsItDoesNotKnow)
{
    forgetTestStep(db());
    db().exec(QStringLiteral("INSERT INTO exqMigracao (idMigracao) VALUES ('29991231_2359_futuro_passo')"));
    const int steps = db().scalar(QStringLiteral("SELECT COUNT(*) FROM exqMigracao")).toInt();
    for (auto run : {&upgradeSchema, &checkSchema}) {
        try {
            run(db());
            FAIL() << "a newer database was accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(
                e.text().startsWith(QStringLiteral("Este banco de dados foi atualizado por uma versão mais nova "
                                                   "do programa.")))
                << e.text();
            EXPECT_TRUE(e.text().contains(QStringLiteral("29991231_2359_futuro_passo")));
        }
        EXPECT_FALSE(tableExists(db(), QStringLiteral("tstVersao")));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM exqMigracao")).toInt(), steps);
    }
}

// A workstation never changes the schema: a database behind the program sends the user to
// the administrator, and nothing is run.
TEST_P(Schema, AWorkstationAsksForTheAdministratorWhenTheSchemaIsBehind)
{
    forgetTestStep(db());
    try {
        checkSchema(db());
        FAIL() << "a database without the program's steps was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("O banco de dados está desatualizado para esta versão do "
                                                       "programa. Peça ao administrador do sistema")))
            << e.text();
        EXPECT_TRUE(e.text().contains(kTestStep));
    }
    EXPECT_FALSE(tableExists(db(), QStringLiteral("tstVersao")));
    upgradeSchema(db());
    EXPECT_NO_THROW(checkSchema(db()));
}

// Views are replaced one by one, only those whose text changed (with the program's own views
// that use them), and never over a view the program does not know.
TEST_P(Schema, ViewsAreReplacedOneByOneAndNeverOverForeignObjects)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "the embedded database makes its views at each connection";
    // A newer version's view on one of ours, and one on a view that does not change.
    db().execScript(QStringLiteral("CREATE VIEW vwDaVersaoNova AS SELECT nmVersao FROM vwTstVersaoDerivada;"
                                   "CREATE VIEW vwOutraDaVersaoNova AS SELECT qtd FROM vwTstVersaoSozinha"));
    auto changeStoredText = [this](const QString& view) {
        db().exec(QStringLiteral("UPDATE exqVisao SET dsHash = 'texto anterior' WHERE nmVisao = :v"), {{":v", view}});
    };

    changeStoredText(QStringLiteral("vwTstVersaoBase"));
    try {
        upgradeSchema(db());
        FAIL() << "a view was replaced over a view the program does not know";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("public.vwdaversaonova"))) << e.text();
        EXPECT_TRUE(e.text().contains(QStringLiteral("Nada foi alterado"))) << e.text();
    }
    EXPECT_TRUE(tableExists(db(), QStringLiteral("vwDaVersaoNova")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmVersao FROM vwDaVersaoNova")).toString(),
              QStringLiteral("primeira"));

    // Without the foreign view, the changed view and our view on it are replaced; the view
    // that did not change keeps the foreign view that uses it.
    db().exec(QStringLiteral("DROP VIEW vwDaVersaoNova"));
    const QVariant sozinhaOid = db().scalar(QStringLiteral("SELECT to_regclass('vwtstversaosozinha')::oid"));
    const QVariant derivadaOid = db().scalar(QStringLiteral("SELECT to_regclass('vwtstversaoderivada')::oid"));
    upgradeSchema(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT to_regclass('vwtstversaosozinha')::oid")), sozinhaOid);
    EXPECT_NE(db().scalar(QStringLiteral("SELECT to_regclass('vwtstversaoderivada')::oid")), derivadaOid);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT qtd FROM vwOutraDaVersaoNova")).toInt(), 1);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT dsHash FROM exqVisao WHERE nmVisao = 'vwTstVersaoBase'")).toString().size(),
        64);
}

TEST_P(Schema, StatementsSplitOutsideQuotesAndBodies)
{
    const QStringList parts = Dialect::splitStatements(QStringLiteral(
        "SELECT ';' AS a; -- comentário; com ponto e vírgula\nCREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$;;"));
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
    // The embedded database has one owner: none of its files is readable by anyone else.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
        EXPECT_EQ(QFileInfo(folder.filePath(name)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  ownerOnly)
            << name.toStdString();
    }
    QFile::setPermissions(file, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    Connection again(QStringLiteral("exq_files"));
    again.open(ConnectionSettings::sqlite(file));
    upgradeSchema(again); // nothing left to do, and the catalog's table is still there
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT COUNT(*) FROM dbFolha.tstArquivo")).toInt(), 0);
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions())
        << "a file others could read is taken back";
    // Every file commits in the rollback journal, so a transaction over several of them is atomic.
    for (const QString& schema : {QStringLiteral("main"), QStringLiteral("dbFolha"), QStringLiteral("dbComercial")}) {
        EXPECT_EQ(again.scalar(QStringLiteral("PRAGMA %1.journal_mode").arg(schema)).toString(),
                  QStringLiteral("delete"));
        EXPECT_EQ(again.scalar(QStringLiteral("PRAGMA %1.synchronous").arg(schema)).toInt(), 2) << "FULL";
    }
}

} // namespace
