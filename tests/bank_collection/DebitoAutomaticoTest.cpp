// Direct-debit cancellation at the four debit banks: a debit whose inclusion never reached the
// bank is deleted with its waiting inclusions; one that reached it gets one cancellation "1"
// queued per delivered inclusion; anything else is left alone.
#include "bank_collection/DebitoAutomatico.h"
#include "core/Local.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using exq::debito::BancoDebito;
using exq::debito::bancosDeDebito;
using exq::test::dialogs;

// SetUp pins the database clock to this moment, so the date of a queued cancellation can be
// compared for equality. It differs from the January date that debito() writes, so a date copied
// from an inclusion would fail the comparison.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(14, 30, 5));

// One row for debito() to write in a bank's movement table. The code "0" stands for an inclusion
// and "1" for a cancellation; a file number marks the row as delivered.
struct Movimento {
    QString cdMovimento;
    QVariant idArquivoRemessa; // Null: still waiting for a remittance file
};

class DebitCancellation : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would go on to use the session and database of a skipped test.
        if (IsSkipped())
            return;
        // Messages recorded by an earlier test must not be counted here: several tests end by
        // requiring that no dialog was shown.
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
        db().pinClock(kAgora);
    }

    // Writes a debit and its movements straight into the bank's tables, past the code under test,
    // and returns the new id. The table names come from the bank's description, so one helper
    // serves all the banks. The default invoice number repeats, so the tests hold several debits
    // of one invoice.
    int debito(const BancoDebito& banco, const QList<Movimento>& movimentos, int idFatura = 4711)
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO %1 (idFatura) VALUES (:f) RETURNING idDebito")
                                       .arg(banco.tabelaDebito()),
                                   {{QStringLiteral(":f"), idFatura}})
                           .toInt();
        // Rows go in one by one in the order of the list. movimentos() sorts by
        // idDebitoArquivoRemessa, so the expected texts can be written in that same order.
        for (const Movimento& m : movimentos)
            db().exec(QStringLiteral("INSERT INTO %1 (idDebito, idArquivoRemessa, cdMovimento, dtMovimento, "
                                     "idUsuarioMovimento) VALUES (:d, :a, :c, :t, 1)")
                          .arg(banco.tabelaMovimento()),
                      {{QStringLiteral(":d"), id},
                       {QStringLiteral(":a"), m.idArquivoRemessa},
                       {QStringLiteral(":c"), m.cdMovimento},
                       {QStringLiteral(":t"), QDateTime(QDate(2026, 1, 5), QTime(8, 0))}});
        return id;
    }

    bool existe(const BancoDebito& banco, int idDebito)
    {
        // The query returns the id itself, so a null scalar means that no row matched.
        return !db().scalar(QStringLiteral("SELECT idDebito FROM %1 WHERE idDebito = :d").arg(banco.tabelaDebito()),
                            {{QStringLiteral(":d"), idDebito}})
                    .isNull();
    }

    // The debit's movements as "code/file" texts ("0/-" waiting, "0/7" delivered in file 7).
    QStringList movimentos(const BancoDebito& banco, int idDebito)
    {
        // An empty list means no movement rows, whether or not the debit itself exists. Tests that
        // need to tell the two apart call existe() as well.
        QStringList out;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT cdMovimento, idArquivoRemessa FROM %1 WHERE idDebito = :d "
                                        "ORDER BY idDebitoArquivoRemessa")
                             .arg(banco.tabelaMovimento()),
                         {{QStringLiteral(":d"), idDebito}});
        while (q.next())
            out << q.text(QStringLiteral("cdMovimento")) + QLatin1Char('/') +
                       (q.isNull(QStringLiteral("idArquivoRemessa")) ? QStringLiteral("-")
                                                                     : q.text(QStringLiteral("idArquivoRemessa")));
        return out;
    }
};

// Shared building blocks for the cases. The file numbers 7 and 8 differ so that a delivered
// inclusion and a delivered cancellation can be told apart in the "code/file" texts.
const Movimento incluidoPendente{QStringLiteral("0"), QVariant()};
const Movimento incluidoEnviado{QStringLiteral("0"), 7};
const Movimento cancelamentoEnviado{QStringLiteral("1"), 8};
const Movimento cancelamentoPendente{QStringLiteral("1"), QVariant()};

TEST_P(DebitCancellation, DeletesADebitWhoseInclusionsAreAllWaitingThenFindsNothing)
{
    for (const BancoDebito& banco : bancosDeDebito()) {
        SCOPED_TRACE(banco.sigla.toStdString());
        // Two waiting inclusions, so that removing just one of them would leave a row for the
        // check below to find.
        const int id = debito(banco, {incluidoPendente, incluidoPendente});
        // A second debit at the same bank, also open to deletion: it must survive, which shows
        // that the deletes are limited to the requested id.
        const int vizinho = debito(banco, {incluidoPendente});
        EXPECT_TRUE(exq::debito::CancelarDebito(banco, id));
        EXPECT_FALSE(existe(banco, id));
        // Looks for movements by the id of the deleted debit, so rows left behind without their
        // debit would show up here.
        EXPECT_TRUE(movimentos(banco, id).isEmpty());
        // A debit that is gone: nothing, at every bank.
        EXPECT_FALSE(exq::debito::CancelarDebito(banco, id));
        EXPECT_TRUE(existe(banco, vizinho));
        EXPECT_EQ(movimentos(banco, vizinho), QStringList{QStringLiteral("0/-")});
    }
    // A debit that is not found is an ordinary false answer, not an error, so no dialog may
    // appear.
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(DebitCancellation, QueuesOneCancellationPerDeliveredInclusion)
{
    struct Caso {
        const char* nome;
        QList<Movimento> antes;
        bool resultado;
        QStringList depois;
    };
    // The number to queue is the delivered inclusions less the cancellations present, whether
    // these are sent or waiting. With two sent and one cancelled, 2 - 1 = 1 row "1/-" is added;
    // with one of each, nothing is added and the answer is false. A waiting inclusion beside a
    // delivered one is neither counted nor deleted.
    const QList<Caso> casos{
        {"uma inclusão enviada", {incluidoEnviado}, true, {"0/7", "1/-"}},
        {"cancelamento já na fila", {incluidoEnviado, cancelamentoPendente}, false, {"0/7", "1/-"}},
        {"cancelamento já enviado", {incluidoEnviado, cancelamentoEnviado}, false, {"0/7", "1/8"}},
        {"duas enviadas, um cancelamento",
         {incluidoEnviado, incluidoEnviado, cancelamentoEnviado},
         true,
         {"0/7", "0/7", "1/8", "1/-"}},
        {"enviada e outra pendente", {incluidoEnviado, incluidoPendente}, true, {"0/7", "0/-", "1/-"}},
    };
    for (const BancoDebito& banco : bancosDeDebito())
        for (const Caso& caso : casos) {
            SCOPED_TRACE(banco.sigla.toStdString() + ": " + caso.nome);
            // A fresh debit for each case and bank, so the rows queued for one case cannot change
            // the count of the next.
            const int id = debito(banco, caso.antes);
            EXPECT_EQ(exq::debito::CancelarDebito(banco, id), caso.resultado);
            EXPECT_TRUE(existe(banco, id));
            EXPECT_EQ(movimentos(banco, id), caso.depois);
            // Asking again adds nothing once the cancellations match the deliveries.
            EXPECT_FALSE(exq::debito::CancelarDebito(banco, id));
            EXPECT_EQ(movimentos(banco, id), caso.depois);
        }
    // The queued cancellation carries the server's time and the session's user.
    const BancoDebito& bb = bancosDeDebito().back();
    // The query below names the bb table directly, so this relies on that bank being last in
    // bancosDeDebito().
    const int id = debito(bb, {incluidoEnviado});
    ASSERT_TRUE(exq::debito::CancelarDebitoBB(id));
    exq::db::Query q(db(),
                     QStringLiteral("SELECT dtMovimento, idUsuarioMovimento FROM bbDebitoArquivoRemessa "
                                    "WHERE idDebito = :d AND cdMovimento = '1'"),
                     {{QStringLiteral(":d"), id}});
    ASSERT_TRUE(q.next());
    // The filter on code '1' passes over the inclusion, which holds the January date, so this
    // reads the row that the cancellation wrote.
    EXPECT_EQ(q.dateTime(QStringLiteral("dtMovimento")), kAgora);
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioMovimento")), Local->idUsuario);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(DebitCancellation, ADebitWithoutMovementsIsDeletedOnlyAtCaixa)
{
    for (const BancoDebito& banco : bancosDeDebito()) {
        SCOPED_TRACE(banco.sigla.toStdString());
        const int id = debito(banco, {});
        // With no movements the debit is deleted at Caixa and the answer is true; at the other
        // banks the answer is false and the debit stays.
        EXPECT_EQ(exq::debito::CancelarDebito(banco, id), banco.sigla == QStringLiteral("caixa"));
        EXPECT_EQ(existe(banco, id), banco.sigla != QStringLiteral("caixa"));
    }
    // The four entry points go to their own banks.
    const int caixa = debito(*exq::debito::bancoDeDebito(1), {});
    // These three get a waiting inclusion because without one their banks would leave the debit
    // alone. Caixa's debit above has none, so its deletion also shows that Caixa's own rule was
    // applied.
    const int bra = debito(*exq::debito::bancoDeDebito(2), {incluidoPendente});
    const int itau = debito(*exq::debito::bancoDeDebito(3), {incluidoPendente});
    const int bb = debito(*exq::debito::bancoDeDebito(4), {incluidoPendente});
    EXPECT_TRUE(exq::debito::CancelarDebitoCaixa(caixa));
    EXPECT_TRUE(exq::debito::CancelarDebitoBradesco(bra));
    EXPECT_TRUE(exq::debito::CancelarDebitoItau(itau));
    EXPECT_TRUE(exq::debito::CancelarDebitoBB(bb));
    EXPECT_FALSE(existe(*exq::debito::bancoDeDebito(1), caixa));
    EXPECT_FALSE(existe(*exq::debito::bancoDeDebito(2), bra));
    EXPECT_FALSE(existe(*exq::debito::bancoDeDebito(3), itau));
    EXPECT_FALSE(existe(*exq::debito::bancoDeDebito(4), bb));
    // A number outside 1 to 4 gives a null pointer, so a caller with an unchecked number must test
    // the result before using it, unlike the calls above.
    EXPECT_EQ(exq::debito::bancoDeDebito(5), nullptr);
}

TEST_P(DebitCancellation, AFailedDeletionShowsTheErrorAndLeavesTheDebitWhole)
{
    // A queued cancellation still names the debit: the debit cannot go, and neither may the
    // inclusion deleted before it.
    for (const BancoDebito& banco : bancosDeDebito()) {
        SCOPED_TRACE(banco.sigla.toStdString());
        // Dialogs add up across the loop; without this reset the count of exactly one would fail
        // from the second bank on.
        exq::test::resetDialogs();
        // Nothing here was delivered, so the debit takes the deletion path: the inclusion goes
        // first, then deleting the debit fails because the "1/-" row still refers to it.
        const int id = debito(banco, {incluidoPendente, cancelamentoPendente});
        EXPECT_FALSE(exq::debito::CancelarDebito(banco, id));
        EXPECT_TRUE(existe(banco, id));
        EXPECT_EQ(movimentos(banco, id), (QStringList{"0/-", "1/-"}));
        // Stops the test when the count is wrong, since the next lines read the first element.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_TRUE(dialogs().shown[0].text.startsWith(QStringLiteral("ERRO: ")));
        EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Error);
    }
}

// The variant for a caller's own transaction: true, false or a throw, nothing shown, and the
// caller's rollback takes back what it did.
TEST_P(DebitCancellation, TheThrowingVariantLetsTheCallerUndoItsTransaction)
{
    for (const BancoDebito& banco : bancosDeDebito()) {
        SCOPED_TRACE(banco.sigla.toStdString());
        const int pendente = debito(banco, {incluidoPendente});
        const int enviado = debito(banco, {incluidoEnviado});
        const int jaCancelado = debito(banco, {incluidoEnviado, cancelamentoPendente});
        // The same mix that makes the deletion fail in the previous test; here the failure must
        // reach the caller as an exception.
        const int recusado = debito(banco, {incluidoPendente, cancelamentoPendente});
        {
            // The block bounds the transaction: leaving it without a commit rolls back the work of
            // the calls inside.
            exq::db::Transaction tx(db());
            EXPECT_TRUE(exq::debito::CancelarDebitoOuLanca(banco, pendente));
            EXPECT_TRUE(exq::debito::CancelarDebitoOuLanca(banco, enviado));
            EXPECT_FALSE(exq::debito::CancelarDebitoOuLanca(banco, jaCancelado));
            // Far above the last id created for this bank, so it stands for a debit that does not
            // exist.
            EXPECT_FALSE(exq::debito::CancelarDebitoOuLanca(banco, recusado + 1000));
            EXPECT_THROW(exq::debito::CancelarDebitoOuLanca(banco, recusado), std::exception);
            // Read inside the same transaction after the exception: the failed call must leave the
            // transaction usable and the earlier deletion still in effect.
            EXPECT_FALSE(existe(banco, pendente));
            // Not committed: the caller gives up.
        }
        // Past the block both successful calls are undone: the deleted debit is back and the
        // delivered one has lost its queued "1/-".
        EXPECT_TRUE(existe(banco, pendente));
        EXPECT_EQ(movimentos(banco, pendente), QStringList{"0/-"});
        EXPECT_EQ(movimentos(banco, enviado), QStringList{"0/7"});
        EXPECT_EQ(movimentos(banco, recusado), (QStringList{"0/-", "1/-"}));
    }
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

} // namespace

// The tests above are parameterized, so GoogleTest has nothing to run them with until the fixture
// is instantiated here.
EXQ_INSTANTIATE_DB_TEST(DebitCancellation);
