// Reads sent together (Connection::runTogether, ReadsAhead), on SQLite and on PostgreSQL: each
// gives the rows it gives alone; a failure is the failing statement's own error and leaves
// nothing half-read; a reader takes a read made ahead only while nothing was written since.
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

#include <QStringList>
#include <optional>

using namespace exq;
using namespace exq::db;

namespace {

const bool schemaLeiturasJuntas = [] {
    Migrations::add({QStringLiteral("20261217_1100_test_reads_together"),
                     QStringLiteral("CREATE TABLE tstJunta (idJunta {{ID}}, nmJunta VARCHAR(40), nnGrupo INTEGER)")});
    return true;
}();

class LeiturasJuntas : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [nome, grupo] : {std::pair{"ANA", 1}, {"BIA", 1}, {"CAU", 2}, {"DEA", 3}})
            db().exec(QStringLiteral("INSERT INTO tstJunta (nmJunta, nnGrupo) VALUES (:nome, :grupo)"),
                      {{":nome", QString::fromUtf8(nome)}, {":grupo", grupo}});
    }
    // The names a reader gives, in its order.
    static QStringList nomes(Query& q)
    {
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("nmJunta"));
        return out;
    }
    QStringList nomes(const Connection::Statement& s)
    {
        Query q(db(), s.sql, s.params);
        return nomes(q);
    }
    // The error `action` throws; empty when it throws none.
    static QString erroDe(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const DbError& e) {
            return e.text();
        }
        return {};
    }
    static Connection::Statement doGrupo(int grupo)
    {
        return {QStringLiteral("SELECT nmJunta FROM tstJunta WHERE nnGrupo = :g ORDER BY nmJunta"), {{":g", grupo}}};
    }
    static Connection::Statement dosGrupos(const QList<int>& grupos)
    {
        return {QStringLiteral("SELECT nmJunta FROM tstJunta WHERE nnGrupo IN (:gs) ORDER BY nmJunta DESC"),
                {{":gs", QVariant::fromValue(SqlList::of(grupos))}}};
    }
    static Connection::Statement todos()
    {
        return {QStringLiteral("SELECT nmJunta FROM tstJunta ORDER BY nmJunta"), {}};
    }
    // What each statement gives read together, as a list per statement.
    QList<QStringList> juntas(const QList<Connection::Statement>& statements)
    {
        QList<QStringList> out;
        for (Connection::Lease& lease : db().runTogether(statements)) {
            Query q(std::move(lease));
            out << nomes(q);
        }
        return out;
    }
};

TEST_P(LeiturasJuntas, EachReadGivesWhatItGivesAloneNewOrAgain)
{
    // The same text twice with other values, a list, no parameters, no rows.
    const QList<Connection::Statement> leituras{doGrupo(1), dosGrupos({2, 3}), todos(), doGrupo(2), doGrupo(9)};
    const QList<QStringList> novas = juntas(leituras);
    QList<QStringList> sozinhas;
    for (const Connection::Statement& s : leituras)
        sozinhas << nomes(s);
    EXPECT_EQ(sozinhas,
              (QList<QStringList>{{"ANA", "BIA"}, {"DEA", "CAU"}, {"ANA", "BIA", "CAU", "DEA"}, {"CAU"}, {}}));
    EXPECT_EQ(novas, sozinhas) << "new to the session";
    EXPECT_EQ(juntas(leituras), sozinhas) << "again";
    // Columns by name, a value typed as alone, and one statement alone.
    auto leases =
        db().runTogether({{QStringLiteral("SELECT COUNT(*) AS qt FROM tstJunta WHERE nnGrupo = :g"), {{":g", 1}}}});
    ASSERT_EQ(leases.size(), 1u);
    Query q(std::move(leases.front()));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("qt")), 2);
    EXPECT_TRUE(db().runTogether({}).empty());
}

TEST_P(LeiturasJuntas, AFailingReadThrowsItsOwnErrorAndNothingIsHalfRead)
{
    struct Falha {
        const char* nome;
        Connection::Statement falha;
        bool soPostgres;
    };
    const QList<Falha> casos{
        {"a table that does not exist, new to the session",
         {QStringLiteral("SELECT nmJunta FROM tstNaoHa WHERE nnGrupo = :g"), {{":g", 1}}},
         false},
        // Prepared by its first run below, refused at its second by the value bound.
        {"a value its prepared statement refuses",
         {QStringLiteral("SELECT nmJunta FROM tstJunta WHERE nnGrupo = CAST(:g AS INTEGER)"),
          {{":g", QStringLiteral("x")}}},
         true},
    };
    for (const Falha& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.soPostgres && engine() != Engine::Postgres)
            continue;
        if (caso.soPostgres) {
            EXPECT_EQ(nomes({caso.falha.sql, {{":g", QStringLiteral("2")}}}), QStringList{"CAU"});
        }
        const QString sozinha = erroDe([&] { nomes(caso.falha); });
        ASSERT_FALSE(sozinha.isEmpty());
        std::optional<std::vector<Connection::Lease>> lidas;
        const QString junta = erroDe([&] { lidas = db().runTogether({doGrupo(1), caso.falha, todos()}); });
        EXPECT_EQ(junta, sozinha);
        EXPECT_FALSE(lidas.has_value()) << "no reader of the first statement given";
        // The session goes on: the statements of the batch, alone and together.
        EXPECT_EQ(nomes(doGrupo(1)), (QStringList{"ANA", "BIA"}));
        EXPECT_EQ(juntas({todos(), doGrupo(3)}), (QList<QStringList>{{"ANA", "BIA", "CAU", "DEA"}, {"DEA"}}));
        // Within a transaction the failure ends it as it would alone: what the transaction wrote
        // goes with its rollback.
        {
            Transaction t(db());
            db().exec(QStringLiteral("INSERT INTO tstJunta (nmJunta, nnGrupo) VALUES ('EVA', 1)"));
            EXPECT_EQ(erroDe([&] { db().runTogether({doGrupo(1), caso.falha}); }), sozinha);
        }
        EXPECT_EQ(nomes(doGrupo(1)), (QStringList{"ANA", "BIA"}));
    }
}

// The writes of one transaction sent together: each tells its own rows; when one fails its error
// is its own, and the rollback undoes the others, those before it included.
TEST_P(LeiturasJuntas, WritesOfOneTransactionGoTogetherAndFailTogether)
{
    const Connection::Statement muda{QStringLiteral("UPDATE tstJunta SET nnGrupo = :novo WHERE nnGrupo = :g"),
                                     {{":novo", 4}, {":g", 1}}};
    const Connection::Statement insere{QStringLiteral("INSERT INTO tstJunta (nmJunta, nnGrupo) VALUES (:n, 4)"),
                                       {{":n", QStringLiteral("EVA")}}};
    const Connection::Statement nenhuma{QStringLiteral("DELETE FROM tstJunta WHERE nnGrupo = :g"), {{":g", 9}}};
    const Connection::Statement falha{QStringLiteral("INSERT INTO tstNaoHa (nmJunta) VALUES (:n)"),
                                      {{":n", QStringLiteral("X")}}};
    const QString sozinha = erroDe([&] { db().exec(falha.sql, falha.params); });
    ASSERT_FALSE(sozinha.isEmpty());
    for (const int posicao : {0, 1, 2}) {
        SCOPED_TRACE(posicao);
        QList<Connection::Statement> escritas{muda, insere};
        escritas.insert(posicao, falha);
        {
            Transaction t(db());
            EXPECT_EQ(erroDe([&] { db().execTogether(escritas); }), sozinha);
        }
        EXPECT_EQ(nomes(doGrupo(4)), QStringList{});
        EXPECT_EQ(nomes(doGrupo(1)), (QStringList{"ANA", "BIA"}));
    }
    {
        Transaction t(db());
        EXPECT_EQ(db().execTogether({muda, insere, nenhuma}), (std::vector<int>{2, 1, 0}));
        t.commit();
    }
    EXPECT_EQ(nomes(doGrupo(4)), (QStringList{"ANA", "BIA", "EVA"}));
}

TEST_P(LeiturasJuntas, AReaderTakesWhatWasReadAheadWhileNothingWasWritten)
{
    {
        ReadsAhead antes(db(), {doGrupo(1), dosGrupos({2, 3}), todos()});
        // Another value is read on its own; the same text and values take the read made ahead.
        EXPECT_EQ(nomes(doGrupo(2)), QStringList{"CAU"});
        EXPECT_EQ(nomes(dosGrupos({2, 3})), (QStringList{"DEA", "CAU"}));
        EXPECT_EQ(nomes(doGrupo(1)), (QStringList{"ANA", "BIA"}));
        // Taken once: a second reader reads again, and sees the row written since.
        db().exec(QStringLiteral("INSERT INTO tstJunta (nmJunta, nnGrupo) VALUES ('EVA', 1)"));
        EXPECT_EQ(nomes(doGrupo(1)), (QStringList{"ANA", "BIA", "EVA"}));
        // Written after it was read ahead: read again.
        EXPECT_EQ(nomes(todos()), (QStringList{"ANA", "BIA", "CAU", "DEA", "EVA"}));
    }
    {
        // A rollback drops what was read ahead in the transaction.
        Transaction t(db());
        db().exec(QStringLiteral("INSERT INTO tstJunta (nmJunta, nnGrupo) VALUES ('FIA', 1)"));
        ReadsAhead antes(db(), {doGrupo(1)});
        db().rollback();
        EXPECT_EQ(nomes(doGrupo(1)), (QStringList{"ANA", "BIA", "EVA"}));
        db().begin();
    }
    {
        // Reads ahead that fail outside a transaction: each reader meets its own error where it
        // runs, and the others read.
        const Connection::Statement falha{QStringLiteral("SELECT nmJunta FROM tstNaoHa WHERE nnGrupo = :g"),
                                          {{":g", 1}}};
        const QString sozinha = erroDe([&] { nomes(falha); });
        ReadsAhead antes(db(), {doGrupo(3), falha});
        EXPECT_EQ(nomes(doGrupo(3)), QStringList{"DEA"});
        EXPECT_EQ(erroDe([&] { nomes(falha); }), sozinha);
    }
    {
        // Scopes do not nest: the inner one reads nothing ahead, the outer keeps its own.
        ReadsAhead fora(db(), {doGrupo(2)});
        ReadsAhead dentro(db(), {doGrupo(3)});
        EXPECT_EQ(nomes(doGrupo(3)), QStringList{"DEA"});
        EXPECT_EQ(nomes(doGrupo(2)), QStringList{"CAU"});
    }
    if (engine() == Engine::Postgres) {
        // Closing the connection drops them: the reopened session reads its own (a database
        // in memory would be gone).
        ReadsAhead antes(db(), {doGrupo(2)});
        db().close();
        db().open(testDatabase().settings());
        EXPECT_EQ(nomes(doGrupo(2)), QStringList{"CAU"});
    }
}

EXQ_INSTANTIATE_DB_TEST(LeiturasJuntas);

} // namespace
