// What the service orders read and write of a contract: the count of overdue invoices, the
// waiting-period rule of the holder and of a dependant, and a contract event rewritten.
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "tests/contracts/ContractsFixture.h"
#include "tests/support/DbFixture.h"

namespace {

using exq::Money;
using exq::db::StoredProc;

// Every test starts from one contract, code 777, and a fixed clock, then calls the views and
// procedures directly, with no screen between.
class CarenciaContrato : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base set-up does not stop this function by itself, so it must return
        // before it touches the database.
        if (IsSkipped())
            return;
        // Dates in the tests are counted from this day. The afternoon hour matters too: an invoice
        // due on 10 March is already past midnight of its due date, yet must not count as overdue.
        db().pinClock(QDateTime(QDate(2025, 3, 10), QTime(14, 30)));
        rows_ = std::make_unique<exq::test::ContractRows>(db());
        contrato_ = rows_->contrato(QDate(2024, 1, 15), 10, QStringLiteral("777"));
    }

    // The view is searched by the contract's code, not by its key. A null result would read as 0.
    int vencidas(const QString& cd)
    {
        return db()
            .scalar(QStringLiteral("SELECT QtdVencidas FROM vwQtdFaturaAbertaContrato WHERE cdContrato = :cd"),
                    {{":cd", cd}})
            .toInt();
    }

    // Created in SetUp, because it needs the open connection; it stays null when the test is
    // skipped.
    std::unique_ptr<exq::test::ContractRows> rows_;
    int contrato_ = 0;
};

// Of the five invoices only the first two count: 10 January and 9 March are before 10 March,
// unpaid and not deleted. Each of the others breaks just one condition, so a lost condition would
// raise the count to 3.
TEST_P(CarenciaContrato, OverdueCountsUnpaidNotDeletedInvoicesDueBeforeTheServersDay)
{
    const Money v = Money::fromCents(5000);
    const QDateTime pago(QDate(2025, 1, 12), QTime(9, 0));
    rows_->faturaPlano(contrato_, QStringLiteral("01/2025"), QDate(2025, 1, 10), v);            // overdue
    rows_->faturaPlano(contrato_, QStringLiteral("02/2025"), QDate(2025, 3, 9), v);             // due yesterday
    rows_->faturaPlano(contrato_, QStringLiteral("03/2025"), QDate(2025, 3, 10), v);            // due today
    rows_->faturaPlano(contrato_, QStringLiteral("12/2024"), QDate(2024, 12, 10), v, pago);     // paid
    rows_->faturaPlano(contrato_, QStringLiteral("11/2024"), QDate(2024, 11, 10), v, {}, true); // deleted
    EXPECT_EQ(vencidas(QStringLiteral("777")), 2);
    // A second contract with no invoices shows that the count is kept per contract and that the
    // two overdue ones of 777 do not leak into it.
    rows_->contrato(QDate(2024, 1, 1), 5, QStringLiteral("778"));
    EXPECT_EQ(vencidas(QStringLiteral("778")), 0);
}

// The holder gets rule 4 and the dependant rule 5. With different values, a procedure writing to
// the wrong table would be noticed.
TEST_P(CarenciaContrato, TheRuleGoesToTheHolderOrToTheDependantAndAMissingRowIsRefused)
{
    const int dependente = rows_->dependente(contrato_, false);
    StoredProc titular(db(), QStringLiteral("SPUcntContrato_idCarencia"));
    titular.setParam(QStringLiteral("@idContrato"), contrato_)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("maria"))
        .setParam(QStringLiteral("@idCarencia"), 4);
    titular.ExecProc();
    EXPECT_EQ(titular.Retorno(), 1);
    StoredProc dep(db(), QStringLiteral("SPUcntDependente_idCarencia"));
    dep.setParam(QStringLiteral("@idContrato"), contrato_)
        .setParam(QStringLiteral("@idPessoa"), dependente)
        .setParam(QStringLiteral("@idCarencia"), 5);
    dep.ExecProc();
    EXPECT_EQ(dep.Retorno(), 1);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idCarencia FROM cntContrato WHERE idContrato = :c"), {{":c", contrato_}})
            .toInt(),
        4);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idCarencia FROM cntDependente WHERE idPessoa = :p"), {{":p", dependente}})
            .toInt(),
        5);
    // The contract exists but the person's key is shifted by 1000, so no dependant matches. The
    // procedure answers -1 where a successful update answers 1.
    StoredProc outro(db(), QStringLiteral("SPUcntDependente_idCarencia"));
    outro.setParam(QStringLiteral("@idContrato"), contrato_)
        .setParam(QStringLiteral("@idPessoa"), dependente + 1000)
        .setParam(QStringLiteral("@idCarencia"), 5);
    outro.ExecProc();
    EXPECT_EQ(outro.Retorno(), -1);
}

// One event is inserted and then rewritten with the same values except flAvisar, which goes from
// true to false.
TEST_P(CarenciaContrato, AnEventIsRewrittenByItsKeyAndTheMessageKindIsSeeded)
{
    const int mensagem =
        db().scalar(QStringLiteral("SELECT idTipoEvento FROM cntEvento WHERE dsEvento = 'Mensagem'")).toInt();
    // The kind is looked up by its text; a missing row would give 0, and the test stops here
    // before using it as a key.
    ASSERT_GT(mensagem, 0);
    StoredProc spi(db(), QStringLiteral("SPIcntEventoContrato2"));
    spi.setParam(QStringLiteral("@dtEvento"), QDateTime(QDate(2025, 3, 1), QTime(8, 0)))
        .setParam(QStringLiteral("@dsSuma"), QStringLiteral("Ligar antes"))
        .setParam(QStringLiteral("@flAvisar"), true)
        .setParam(QStringLiteral("@idTipoEvento"), mensagem)
        .setParam(QStringLiteral("@idContrato"), contrato_)
        .setParam(QStringLiteral("@idPessoa"), QVariant())
        .setParam(QStringLiteral("@idMotivoCancelamento"), QVariant());
    spi.ExecProc();
    // The new key is an output parameter, so it can be read only after ExecProc; the rewrite below
    // finds its row by it.
    const int id = spi.output(QStringLiteral("@idEventoContrato")).toInt();
    StoredProc spu(db(), QStringLiteral("SPUcntEventoContrato"));
    spu.setParam(QStringLiteral("@idEventoContrato"), id)
        .setParam(QStringLiteral("@dtEvento"), QDateTime(QDate(2025, 3, 1), QTime(8, 0)))
        .setParam(QStringLiteral("@dsSuma"), QStringLiteral("Ligar antes"))
        .setParam(QStringLiteral("@flAvisar"), false)
        .setParam(QStringLiteral("@idTipoEvento"), mensagem)
        .setParam(QStringLiteral("@idContrato"), contrato_)
        .setParam(QStringLiteral("@idPessoa"), QVariant())
        .setParam(QStringLiteral("@idMotivoCancelamento"), QVariant());
    spu.ExecProc();
    EXPECT_EQ(spu.Retorno(), 1);
    exq::db::Query q(db(),
                     QStringLiteral("SELECT flAvisar, dsSuma, idMotivoCancelamento FROM cntEventoContrato "
                                    "WHERE idEventoContrato = :id"),
                     {{":id", id}});
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(exq::db::asBool(q.value(QStringLiteral("flAvisar"))));
    EXPECT_EQ(q.text(QStringLiteral("dsSuma")), QStringLiteral("Ligar antes"));
    // The empty QVariant passed for the cancellation reason must still be stored as null after the
    // rewrite, not as 0.
    EXPECT_TRUE(exq::db::isNull(q.value(QStringLiteral("idMotivoCancelamento"))));
}

EXQ_INSTANTIATE_DB_TEST(CarenciaContrato);

} // namespace
