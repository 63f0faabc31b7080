// Round trips of the data layer to PostgreSQL, counted at a relay that stands for a distant
// desk: a statement costs one, whether it is new to the session or run again; the names of its
// columns, the closing of statements no longer used and the end of the session cost none.
#include "platform/db/BackgroundScalar.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/RelayedDatabase.h"

#include <QSqlQuery>

using namespace exq;
using namespace exq::db;

namespace {

class IdasEVoltas : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        relay_ = test::reopenThroughRelay(db(), testDatabase());
        if (!relay_)
            GTEST_SKIP() << "the test cluster has no TLS port: run the tests through scripts/test.sh";
        // A little distance: what a client sends at once is one round trip however its writes fall.
        relay_->setRoundTrip(std::chrono::milliseconds(2));
        db().exec(QStringLiteral("CREATE TEMP TABLE tstIda (id INTEGER PRIMARY KEY, nome VARCHAR(40))"));
        // The sizes of the table's texts, read at the session's first write to it.
        db().exec(QStringLiteral("INSERT INTO tstIda (id, nome) VALUES (:id, :nome)"),
                  {{":id", 0}, {":nome", QStringLiteral("ZÉ")}});
    }
    void TearDown() override
    {
        if (relay_)
            db().close();
        relay_.reset();
        DbTest::TearDown();
    }
    std::int64_t idasEVoltas(const std::function<void()>& action)
    {
        test::RoundTripMeter meter(*relay_);
        action();
        return meter.roundTrips();
    }
    // Statements the session keeps prepared on the server.
    int preparadas() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt(); }
    std::unique_ptr<test::DelayingRelay> relay_;
};

TEST_P(IdasEVoltas, AStatementCostsOneRoundTripNewOrAgain)
{
    const QString insere = QStringLiteral("INSERT INTO tstIda (nome, id) VALUES (:nome, :id)");
    EXPECT_EQ(idasEVoltas([&] {
                  db().exec(insere, {{":id", 1}, {":nome", QStringLiteral("ANA")}});
              }),
              1)
        << "new to the session";
    EXPECT_EQ(idasEVoltas([&] { db().exec(insere, {{":id", 2}, {":nome", QStringLiteral("BIA")}}); }), 1) << "again";
    EXPECT_EQ(idasEVoltas([&] { db().exec(QStringLiteral("UPDATE tstIda SET nome = lower(nome)")); }), 1)
        << "without parameters";
    // Read by column name: the result's own description names them.
    QStringList nomes;
    EXPECT_EQ(
        idasEVoltas([&] {
            Query q(db(), QStringLiteral("SELECT id, nome FROM tstIda WHERE id >= :de ORDER BY id"), {{":de", 1}});
            while (q.next())
                nomes << QString::number(q.integer(QStringLiteral("id"))) + q.text(QStringLiteral("nome"));
        }),
        1);
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("1ana"), QStringLiteral("2bia")}));
    EXPECT_EQ(idasEVoltas([&] {
                  Transaction t(db());
                  db().exec(insere, {{":id", 3}, {":nome", QStringLiteral("CAU")}});
                  t.commit();
              }),
              2)
        << "begin with the statement, commit";
}

// A database made and dropped on another connection of the program (as the tests' copies of
// their template are made beside the running case) moves no table of this session's: its next
// write costs its one round trip, with no read of the tables' text sizes again.
TEST_P(IdasEVoltas, ADatabaseMadeOrDroppedElsewhereMovesNoTableOfThisOne)
{
    const QString insere = QStringLiteral("INSERT INTO tstIda (id, nome) VALUES (:id, :nome)");
    {
        Connection manutencao(QStringLiteral("exq_ida_manutencao"));
        manutencao.open(test::TestDatabase::postgresSettings(QStringLiteral("postgres")));
        const QString copia = QStringLiteral("exq_ida_%1").arg(QCoreApplication::applicationPid());
        manutencao.exec(QStringLiteral("CREATE DATABASE %1").arg(copia));
        manutencao.exec(QStringLiteral("ALTER DATABASE %1 SET work_mem = '8MB'").arg(copia));
        manutencao.exec(QStringLiteral("DROP DATABASE %1").arg(copia));
    }
    EXPECT_EQ(idasEVoltas([&] { db().exec(insere, {{":id", 20}, {":nome", QStringLiteral("VINTE")}}); }), 1);
    // A table made on this database is a schema change still: the sizes are read again.
    db().exec(QStringLiteral("CREATE TEMP TABLE tstIdaOutra (id INTEGER)"));
    EXPECT_EQ(idasEVoltas([&] { db().exec(insere, {{":id", 21}, {":nome", QStringLiteral("VINTE E UM")}}); }), 2);
}

// BEGIN, a savepoint, its release and a plan mode setting wait for the next statement and go in
// its flush: a transaction costs its statements and its commit.
TEST_P(IdasEVoltas, WhatNeedsNoAnswerGoesWithTheNextStatement)
{
    const QString insere = QStringLiteral("INSERT INTO tstIda (id, nome) VALUES (:id, :nome)");
    const auto existe = [this](int id) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstIda WHERE id = :id"), {{":id", id}}).toInt() == 1;
    };
    EXPECT_EQ(idasEVoltas([&] {
                  Transaction t(db());
                  {
                      Transaction dentro(db());
                      db().exec(insere, {{":id", 10}, {":nome", QStringLiteral("DEZ")}});
                      dentro.commit();
                  }
                  db().exec(insere, {{":id", 11}, {":nome", QStringLiteral("ONZE")}});
                  t.commit();
              }),
              3)
        << "BEGIN and SAVEPOINT with the first statement, RELEASE with the second, COMMIT";
    EXPECT_TRUE(existe(10));
    EXPECT_TRUE(existe(11));
    EXPECT_EQ(idasEVoltas([&] {
                  Transaction t(db());
                  t.commit();
              }),
              1)
        << "an empty transaction";

    // A savepoint rolled back takes what was written inside it, the transaction goes on.
    {
        Transaction t(db());
        db().exec(insere, {{":id", 12}, {":nome", QStringLiteral("DOZE")}});
        {
            Transaction dentro(db());
            db().exec(insere, {{":id", 13}, {":nome", QStringLiteral("TREZE")}});
        }
        {
            Transaction dentro(db());
            EXPECT_THROW(db().exec(insere, {{":id", 12}, {":nome", QStringLiteral("DE NOVO")}}), DbError);
        }
        db().exec(insere, {{":id", 14}, {":nome", QStringLiteral("CATORZE")}});
        t.commit();
    }
    EXPECT_TRUE(existe(12));
    EXPECT_FALSE(existe(13));
    EXPECT_TRUE(existe(14));

    // A text of several statements goes after what waits, inside the transaction begun.
    {
        Transaction t(db());
        QSqlQuery q(db().database());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tstIda (id, nome) VALUES (30, 'A'); "
                                          "INSERT INTO tstIda (id, nome) VALUES (31, 'B')")));
    }
    EXPECT_FALSE(existe(30));
    EXPECT_FALSE(existe(31));

    // The plan mode a statement needs goes with it, and back with the next.
    const auto modo = [this] { return db().scalar(QStringLiteral("SHOW plan_cache_mode")).toString(); };
    EXPECT_EQ(idasEVoltas([&] {
                  Connection::GenericPlans genericos(db());
                  db().scalar(QStringLiteral("SELECT nome FROM tstIda WHERE id = :id"), {{":id", 10}});
                  db().scalar(QStringLiteral("SELECT nome FROM tstIda WHERE id = :id + 1"), {{":id", 10}});
              }),
              2);
    EXPECT_EQ(idasEVoltas([&] { EXPECT_EQ(modo(), QStringLiteral("force_custom_plan")); }), 1);
}

// What went with a statement that failed stands as it would have alone: a setting made outside a
// transaction stays, and a rollback runs whatever waited before it.
TEST_P(IdasEVoltas, AFailureAfterWhatWentWithItLeavesTheSessionSound)
{
    const QString insere = QStringLiteral("INSERT INTO tstIda (id, nome) VALUES (:id, :nome)");
    const auto modo = [this] { return db().scalar(QStringLiteral("SHOW plan_cache_mode")).toString(); };
    EXPECT_THROW(db().run(insere, {{":id", 0}, {":nome", QStringLiteral("REPETIDO")}}, Connection::Plan::Generic),
                 DbError);
    EXPECT_EQ(modo(), QStringLiteral("force_generic_plan"));
    db().usePlan(Connection::Plan::ForValues);
    EXPECT_EQ(modo(), QStringLiteral("force_custom_plan"));

    // A plan scope that ends in a transaction a failure ended: its setting back waits and fails,
    // the rollback behind it still runs.
    {
        Transaction t(db());
        Connection::GenericPlans genericos(db());
        db().exec(insere, {{":id", 40}, {":nome", QStringLiteral("QUARENTA")}});
        EXPECT_THROW(db().exec(insere, {{":id", 0}, {":nome", QStringLiteral("REPETIDO")}}), DbError);
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstIda WHERE id = 40")).toInt(), 0);
    EXPECT_EQ(modo(), QStringLiteral("force_custom_plan"));
    db().exec(insere, {{":id", 41}, {":nome", QStringLiteral("QUARENTA E UM")}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstIda WHERE id = 41")).toInt(), 1);
}

TEST_P(IdasEVoltas, AFailedStatementIsReportedAndTheNextOneRunsInOneRoundTrip)
{
    const QString insere = QStringLiteral("INSERT INTO tstIda (id, nome) VALUES (:id, :nome)");
    db().exec(insere, {{":id", 1}, {":nome", QStringLiteral("ANA")}});
    EXPECT_THROW(db().exec(insere, {{":id", 1}, {":nome", QStringLiteral("ANA")}}), DbError);
    EXPECT_EQ(idasEVoltas([&] { db().exec(insere, {{":id", 2}, {":nome", QStringLiteral("BIA")}}); }), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstIda WHERE id > 0")).toInt(), 2);
    // A text the server cannot parse fails at its first run, and runs once mended.
    EXPECT_THROW(db().exec(QStringLiteral("SELEC nome FROM tstIda WHERE id = :id"), {{":id", 1}}), DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nome FROM tstIda WHERE id = :id"), {{":id", 1}}).toString(),
              QStringLiteral("ANA"));
}

TEST_P(IdasEVoltas, StatementsNoLongerUsedAreClosedWithoutRoundTripsOfTheirOwn)
{
    const int antes = preparadas();
    // Statements prepared and dropped by code that keeps its own (a grid, a report).
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(idasEVoltas([&] {
                      QSqlQuery q(db().database());
                      ASSERT_TRUE(q.prepare(QStringLiteral("SELECT %1 + :x").arg(i)));
                      q.bindValue(QStringLiteral(":x"), 1);
                      ASSERT_TRUE(q.exec());
                      ASSERT_TRUE(q.next());
                      EXPECT_EQ(q.value(0).toInt(), i + 1);
                  }),
                  1);
    }
    // Each went with the statement after it: the server keeps none of them.
    EXPECT_LE(preparadas(), antes + 2);
}

TEST_P(IdasEVoltas, ReadsSentTogetherCostOneRoundTrip)
{
    const QList<Connection::Statement> leituras{
        {QStringLiteral("SELECT nome FROM tstIda WHERE id = :id"), {{":id", 0}}},
        {QStringLiteral("SELECT COUNT(*) AS qt FROM tstIda WHERE id >= :de"), {{":de", 0}}},
        {QStringLiteral("SELECT id FROM tstIda ORDER BY id"), {}},
    };
    const auto leTodas = [&] {
        for (const Connection::Statement& s : leituras) {
            Query q(db(), s.sql, s.params);
            while (q.next()) {
            }
        }
    };
    EXPECT_EQ(idasEVoltas([&] { db().runTogether(leituras); }), 1) << "new to the session";
    EXPECT_EQ(idasEVoltas([&] { db().runTogether(leituras); }), 1) << "again";
    EXPECT_EQ(idasEVoltas([&] {
                  Transaction t(db());
                  db().runTogether(leituras);
                  t.commit();
              }),
              2)
        << "begin with them, commit";
    EXPECT_EQ(idasEVoltas([&] {
                  ReadsAhead antes(db(), leituras);
                  leTodas();
              }),
              1)
        << "read ahead, taken by their readers";
    EXPECT_EQ(idasEVoltas(leTodas), 3) << "each alone";
    // Within a scope, reads it does not hold still go together; one it holds is its reader's.
    const QList<Connection::Statement> outras{
        {QStringLiteral("SELECT nome AS n FROM tstIda WHERE id = :id"), {{":id", 0}}},
        {QStringLiteral("SELECT COUNT(*) AS qt FROM tstIda WHERE id >= :de"), {{":de", 1}}},
    };
    QStringList lidas;
    const auto juntas = [&](const QList<Connection::Statement>& statements) {
        for (Connection::Lease& lease : db().runTogether(statements)) {
            Query q(std::move(lease));
            while (q.next())
                lidas << q.value(0).toString();
        }
    };
    EXPECT_EQ(idasEVoltas([&] {
                  ReadsAhead antes(db(), leituras);
                  juntas(outras);
                  juntas({leituras.at(0), outras.at(1)});
              }),
              3)
        << "read ahead; two others together; one held with one not: one by one";
    EXPECT_EQ(lidas,
              (QStringList{QStringLiteral("ZÉ"), QStringLiteral("0"), QStringLiteral("ZÉ"), QStringLiteral("0")}));
    // Within a scope planned Generic: the mode set for the reads and back, with them and the next.
    EXPECT_EQ(idasEVoltas([&] {
                  Connection::GenericPlans genericas(db());
                  db().runTogether(leituras);
              }),
              1);
}

TEST_P(IdasEVoltas, WritesOfOneTransactionSentTogetherCostOneRoundTrip)
{
    const auto escreve = [&](int id) {
        Transaction t(db());
        EXPECT_EQ(db().execTogether({{QStringLiteral("INSERT INTO tstIda (id, nome) VALUES (:id, :nome)"),
                                      {{":id", id}, {":nome", QStringLiteral("ANA")}}},
                                     {QStringLiteral("UPDATE tstIda SET nome = :nome WHERE id <= :id"),
                                      {{":nome", QStringLiteral("BIA")}, {":id", id}}}}),
                  (std::vector<int>{1, id + 1}));
        t.commit();
    };
    EXPECT_EQ(idasEVoltas([&] { escreve(1); }), 2) << "begin with them, commit; new to the session";
    EXPECT_EQ(idasEVoltas([&] { escreve(2); }), 2) << "again";
}

TEST_P(IdasEVoltas, TheSessionEndsWithoutARoundTripPerStatement)
{
    for (int i = 0; i < 30; ++i)
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstIda WHERE id > %1 + :x").arg(i), {{":x", i}});
    EXPECT_LE(idasEVoltas([&] { db().close(); }), 1);
}

TEST_P(IdasEVoltas, OpeningTheSessionSendsItsSettingsWithTheConnection)
{
    const ConnectionSettings relayed = *openedWith(db());
    db().close();
    EXPECT_LE(idasEVoltas([&] { db().open(relayed); }), 5) << "TLS and the login, no statement";
    for (const auto& [nome, valor] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("plan_cache_mode"), QStringLiteral("force_custom_plan")},
             {QStringLiteral("client_min_messages"), QStringLiteral("warning")},
             {QStringLiteral("jit"), QStringLiteral("off")},
             {QStringLiteral("max_parallel_workers_per_gather"), QStringLiteral("0")},
             {QStringLiteral("lock_timeout"), QStringLiteral("15s")},
             {QStringLiteral("statement_timeout"), QStringLiteral("0")},
             {QStringLiteral("DateStyle"), QStringLiteral("ISO, YMD")}})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT current_setting(:s)"), {{":s", nome}}).toString(), valor) << nome;
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).toBool());
}

INSTANTIATE_TEST_SUITE_P(Engines, IdasEVoltas, ::testing::Values(Engine::Postgres), test::engineName);

} // namespace
