// Stored procedures through the runner: named inputs, outputs and Retorno; a procedure that
// fails or refuses leaves nothing behind, also inside the caller's transaction.
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

using namespace exq::db;

namespace {

// Registers a test table and two stored procedures while the program loads, then runs them through
// StoredProc against the fixture's database. Registration sits in the initialiser of a namespace
// constant, so the migration and both procedures are known before a test body runs. Inputs travel
// from setParam through ExecProc to call.in, and results come back through call.out and setRetorno
// to output and Retorno. Counting the rows of tstLote then shows what a completed, refused or
// failed procedure left, alone or inside a Transaction. The last test needs no database and checks
// how parameter names are matched and stored.
const bool registeredProceduresTest = [] {
    Migrations::add({QStringLiteral("20261212_0901_test_procedures"),
                     QStringLiteral("CREATE TABLE tstLote (idLote {{ID}}, nmItem VARCHAR(40) NOT NULL)")});
    ProcedureRegistry::add({QStringLiteral("SPItstLote"), [](ProcedureCall& call) {
                                // RETURNING makes the insert yield the generated idLote, so one
                                // statement both writes the row and supplies the output.
                                const QVariant id = call.scalar(
                                    QStringLiteral("INSERT INTO tstLote (nmItem) VALUES (:nm) RETURNING idLote"),
                                    {{":nm", call.in(QStringLiteral("@nmItem"))}});
                                call.out(QStringLiteral("@idLote"), id);
                                call.setRetorno(1);
                            }});
    // Writes several rows; refuses (Retorno -1) or fails (error) after the first ones when told to.
    ProcedureRegistry::add({QStringLiteral("SPItstLoteVarios"),
                            [](ProcedureCall& call) {
                                const int quantos = call.in(QStringLiteral("qtItens")).toInt();
                                for (int i = 0; i < quantos; ++i)
                                    call.exec(QStringLiteral("INSERT INTO tstLote (nmItem) VALUES (:nm)"),
                                              {{":nm", QStringLiteral("item %1").arg(i)}});
                                const QString fim = call.in(QStringLiteral("dsFim"), QStringLiteral("ok")).toString();
                                // The loop has already inserted its rows here, so a refusal has
                                // something to undo. Nothing is thrown: the refusal travels as the
                                // negative Retorno.
                                if (fim == u"recusa") {
                                    call.setRetorno(-1);
                                    return;
                                }
                                // With three items this is the fourth insert, so the error comes
                                // after three rows that worked.
                                if (fim == u"erro") // a NOT NULL column refuses this row
                                    call.exec(QStringLiteral("INSERT INTO tstLote (nmItem) VALUES (NULL)"));
                                call.setRetorno(quantos);
                            },
                            true});
    return true;
}();

// rows() counts the whole of tstLote, so the expected numbers hold only if each test starts with
// that table empty.
class Procedures : public exq::test::DbTest {
protected:
    int rows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstLote")).toInt(); }
    StoredProc many(int count, const QString& end)
    {
        // The dbo. prefix and the ;1 suffix are not in the registered name, so each call through
        // many() also needs the runner to see past them.
        StoredProc sp(db(), QStringLiteral("dbo.SPItstLoteVarios;1"));
        sp.setParam(QStringLiteral("@qtItens"), count).setParam(QStringLiteral("@dsFim"), end);
        return sp;
    }
};

TEST_P(Procedures, InputsOutputsAndRetorno)
{
    StoredProc sp(db(), QStringLiteral("SPItstLote"));
    // The name differs in case from the @nmItem the procedure reads, and the quotes in the value
    // must reach the column unchanged.
    sp.setParam(QStringLiteral("@NMITEM"), QStringLiteral("Urna 'luxo'"));
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 1);
    const int id = sp.output(QStringLiteral("idLote")).toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmItem FROM tstLote WHERE idLote = :id"), {{":id", id}}).toString(),
              QStringLiteral("Urna 'luxo'"));
}

TEST_P(Procedures, MissingParameterAndUnknownProcedureAreNamed)
{
    StoredProc sp(db(), QStringLiteral("SPItstLote"));
    try {
        sp.ExecProc();
        FAIL() << "expected an error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("@nmItem"))) << e.text().toStdString();
    }
    StoredProc unknown(db(), QStringLiteral("SPInaoExiste"));
    EXPECT_THROW(unknown.ExecProc(), DbError);
}

TEST_P(Procedures, ManyRowsCommitTogether)
{
    StoredProc sp = many(3, QStringLiteral("ok"));
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 3);
    EXPECT_EQ(rows(), 3);
}

TEST_P(Procedures, RefusalAndErrorLeaveNothingBehind)
{
    StoredProc refused = many(3, QStringLiteral("recusa"));
    // A refusal is no exception: ExecProc returns normally and the caller has to look at Retorno.
    refused.ExecProc();
    EXPECT_EQ(refused.Retorno(), -1);
    EXPECT_EQ(rows(), 0);

    StoredProc failing = many(3, QStringLiteral("erro"));
    EXPECT_THROW(failing.ExecProc(), DbError);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_P(Procedures, FailureInsideTheCallersTransactionUndoesOnlyItself)
{
    Transaction tx(db());
    StoredProc first = many(2, QStringLiteral("ok"));
    first.ExecProc();
    StoredProc failing = many(3, QStringLiteral("erro"));
    // PostgreSQL rejects further statements in a transaction after an error until it returns to a
    // savepoint, so the next call works only if the failed one was rolled back that far.
    EXPECT_THROW(failing.ExecProc(), DbError);
    // The caller's transaction is still usable on both engines.
    StoredProc last = many(1, QStringLiteral("ok"));
    last.ExecProc();
    tx.commit();
    // Two rows from first, none from failing and one from last make 3.
    EXPECT_EQ(rows(), 3);
}

TEST_P(Procedures, CallerRollbackUndoesCompletedProcedures)
{
    {
        // The block ends without commit, so leaving it must roll back even the rows of a procedure
        // that had completed.
        Transaction tx(db());
        StoredProc sp = many(2, QStringLiteral("ok"));
        sp.ExecProc();
    }
    EXPECT_EQ(rows(), 0);
}

EXQ_INSTANTIATE_DB_TEST(Procedures);

} // namespace

// A parameter's name matches without its "@", surrounding spaces or case, accented letters too;
// a name that is longer, shorter or other by one letter does not.
TEST(ProcedureParameters, NamesMatchWithoutAtSignSpacesOrCase)
{
    // The last pair shows that a lone @ counts as an empty name.
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } casos[] = {
        {u"@nmItem", u"nmItem", true},
        {u"@nmItem", u"@NMITEM", true},
        {u" @nmItem ", u"nmitem", true},
        {u"@dsAção", u"DSAÇÃO", true},
        {u"@nmItem", u"@nmItens", false},
        {u"@nmItem", u"@nmIte", false},
        {u"@nmItem", u"@nmIten", false},
        {u"@dsInstrucoes1", u"@dsInstrucoes2", false},
        {u"@cdCedente", u"@cdCNPJCedente", false},
        {u"@", u"", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.a).toStdString() + " / " + QString::fromUtf16(c.b).toStdString());
        // Each pair is asked both ways round, so a comparison that stops at the end of the shorter
        // name, as with @nmItem and @nmIte, is caught on either side.
        EXPECT_EQ(exq::db::ProcedureParameters::sameName(QStringView(c.a), QStringView(c.b)), c.same);
        EXPECT_EQ(exq::db::ProcedureParameters::sameName(QStringView(c.b), QStringView(c.a)), c.same);
    }
    exq::db::ProcedureParameters p;
    p.set(QStringLiteral("@dsInstrucoes1"), 1);
    p.set(QStringLiteral("@dsInstrucoes2"), 2);
    // This is the first name again, without its @ and in upper case, so it replaces the 1 by 3
    // instead of adding an entry.
    p.set(QStringLiteral("DSINSTRUCOES1"), 3);
    ASSERT_NE(p.find(QStringLiteral("dsinstrucoes1")), nullptr);
    EXPECT_EQ(p.find(QStringLiteral("dsinstrucoes1"))->toInt(), 3);
    EXPECT_EQ(p.find(QStringLiteral("@dsInstrucoes2"))->toInt(), 2);
    EXPECT_EQ(p.find(QStringLiteral("@dsInstrucoes3")), nullptr);
}
