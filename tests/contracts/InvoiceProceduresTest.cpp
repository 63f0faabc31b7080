// The invoice and invoice-line procedures, the paid-invoice view and the month order.
#include "contracts/CamposDaFatura.h"
#include "contracts/Referencia.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "tests/contracts/ContractsFixture.h"
#include "tests/support/DbFixture.h"

namespace {

using exq::Money;
using exq::db::StoredProc;

// Shared setup for the invoice tests: a pinned clock, one contract, and helpers that call the
// procedures the way callers do. A procedure reports its outcome through Retorno(), 1 when the
// write happened and -1 when it was refused, so the tests check that code first and then read the
// tables to see what was really stored.
class InvoiceProcedures : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        // The base setup comes first because db() is used right after it. A skip requested there
        // ends only the base function, so IsSkipped() has to be checked here before the database
        // is touched.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The server time the procedures stamp is compared to the second, for example dtInclusao
        // at 14:30:05, so the clock must be fixed before any row is written.
        db().pinClock(QDateTime(QDate(2025, 3, 10), QTime(14, 30, 5)));
        rows_ = std::make_unique<exq::test::ContractRows>(db());
        contrato_ = rows_->contrato(QDate(2024, 1, 15), 10);
    }

    // Every input set, the unused ones empty, as the screens call it.
    void faturaParams(StoredProc& sp, const QVariant& idFatura, const QString& ref, const QVariant& vencimento,
                      const QVariant& valor)
    {
        // An insert passes an invalid QVariant, which leaves @idFatura unset; insere() then reads
        // the new key from that same parameter as an output. An update passes the key of the row
        // to change.
        if (idFatura.isValid())
            sp.setParam(QStringLiteral("@idFatura"), idFatura);
        exq::contracts::CamposDaFatura campos;
        campos.idContrato = contrato_;
        campos.cdReferencia = ref;
        campos.dtVencimento = vencimento;
        campos.vlFatura = valor;
        campos.flPlano = true;
        campos.idTipoFatura = 2;
        // The login given here is the default author. A test that needs another one sets
        // @nmLoginConectado after this call, and the later value is the one expected in the row.
        exq::contracts::preencheFatura(sp, campos, QStringLiteral("maria"));
    }

    // Inserts an invoice for the fixture's contract and returns its key. The check on Retorno() is
    // an EXPECT, so a refused insert marks the test failed but still returns whatever the output
    // holds; tests that depend on the key may add their own ASSERT.
    int insere(const QString& ref, const QVariant& vencimento, const QVariant& valor)
    {
        StoredProc sp(db(), QStringLiteral("dbo.SPIcntFatura"));
        faturaParams(sp, {}, ref, vencimento, valor);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1);
        return sp.output(QStringLiteral("@idFatura")).toInt();
    }

    // Runs one single-line procedure for an invoice and service pair and hands back its code
    // unchecked, so the same helper serves accepted and refused calls.
    int linha(const QString& proc, const QVariant& idFatura, const QVariant& idServico, const QVariant& valor = {})
    {
        StoredProc sp(db(), proc);
        sp.setParam(QStringLiteral("@idFatura"), idFatura).setParam(QStringLiteral("@idServico"), idServico);
        // A removal needs only the pair, so the amounts are left out for it. The test looks at the
        // start of the name: pass the procedure without the "dbo." prefix, otherwise a removal
        // would be sent the amounts too.
        if (!proc.startsWith(QStringLiteral("SPD")))
            sp.setParam(QStringLiteral("@vlServico"), valor).setParam(QStringLiteral("@vlPago"), QVariant());
        sp.ExecProc();
        return sp.Retorno();
    }

    // Runs a query that yields a single number, mostly a COUNT(*), with optional named parameters.
    qlonglong contagem(const QString& sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }

    // Built in SetUp() and not in a constructor, because it needs the open database.
    std::unique_ptr<exq::test::ContractRows> rows_;
    // Key of the contract that every invoice made by faturaParams() belongs to; it stays 0 until
    // SetUp() has created the row.
    int contrato_ = 0;
};

TEST_P(InvoiceProcedures, InsertStoresExactCentsWholeDayAuthorAndServerTime)
{
    // A time of day on the due date is dropped; a double amount becomes exact cents.
    const int id = insere(QStringLiteral("03/2025"), QDateTime(QDate(2025, 3, 10), QTime(17, 45)), 0.1 + 0.2);
    // Stops here on a bad key, since all the checks that follow read the row by it.
    ASSERT_GT(id, 0);
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM cntFatura WHERE idFatura = :id"), {{":id", id}});
    ASSERT_TRUE(q.next());
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3, so equality with 30 cents
    // shows that the amount was rounded to whole cents and not stored as the raw double.
    EXPECT_EQ(q.money(QStringLiteral("vlFatura")), Money::fromCents(30));
    EXPECT_EQ(q.dateTime(QStringLiteral("dtVencimento")), QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    EXPECT_EQ(q.text(QStringLiteral("nmLoginInclusao")), QStringLiteral("maria"));
    // This is the pinned clock of SetUp(), so the moment comes from the server side and not from a
    // parameter. The due date above lost its 17:45, while this stamp keeps its time.
    EXPECT_EQ(q.dateTime(QStringLiteral("dtInclusao")), QDateTime(QDate(2025, 3, 10), QTime(14, 30, 5)));
    EXPECT_TRUE(q.isNull(QStringLiteral("dtPago")));
    EXPECT_TRUE(q.flag(QStringLiteral("flPlano")));
    EXPECT_FALSE(q.flag(QStringLiteral("flExcluida")));
    EXPECT_EQ(q.integer(QStringLiteral("idTipoFatura")), 2);

    // A Money amount goes in as it is.
    const int outra =
        insere(QStringLiteral("04/2025"), QDate(2025, 4, 10), QVariant::fromValue(Money::fromCents(123456789)));
    // 123456789 cents is 1,234,567.89, large enough to show a loss of digits if the amount were
    // narrowed on the way in.
    EXPECT_EQ(exq::db::asMoney(
                  db().scalar(QStringLiteral("SELECT vlFatura FROM cntFatura WHERE idFatura = :id"), {{":id", outra}})),
              Money::fromCents(123456789));
}

TEST_P(InvoiceProcedures, UpdateRewritesEveryFieldAndStampsTheAuthor)
{
    const int id = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    // The clock moves on a day between the two writes, so that dtAlteracao can only match if the
    // update took the new server time and did not reuse that of the insert.
    db().pinClock(QDateTime(QDate(2025, 3, 11), QTime(9, 0)));
    StoredProc sp(db(), QStringLiteral("dbo.SPUcntFatura"));
    faturaParams(sp, id, QStringLiteral("03/2025"), QDate(2025, 3, 12), QVariant::fromValue(Money::fromCents(6500)));
    // Set after faturaParams(), which has already supplied "maria". With two different logins the
    // test can tell the author of the insert from the author of the change.
    sp.setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("joao"));
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 1);
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM cntFatura WHERE idFatura = :id"), {{":id", id}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(QStringLiteral("vlFatura")), Money::fromCents(6500));
    EXPECT_EQ(q.date(QStringLiteral("dtVencimento")), QDate(2025, 3, 12));
    // The update must leave the inserting login alone: "maria" stays in nmLoginInclusao while
    // "joao" goes to nmLoginAlteracao.
    EXPECT_EQ(q.text(QStringLiteral("nmLoginInclusao")), QStringLiteral("maria"));
    EXPECT_EQ(q.text(QStringLiteral("nmLoginAlteracao")), QStringLiteral("joao"));
    EXPECT_EQ(q.dateTime(QStringLiteral("dtAlteracao")), QDateTime(QDate(2025, 3, 11), QTime(9, 0)));
}

TEST_P(InvoiceProcedures, RetornoIsMinusOneForAMissingRow)
{
    const int id = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    const int servico = rows_->servico({Money::fromCents(2000)});
    // The only invoice inserted so far has key id, so id + 1000 matches no row.
    const int ausente = id + 1000;

    // The name comes without the "dbo." prefix that other tests use; both spellings have to reach
    // the same procedure.
    StoredProc update(db(), QStringLiteral("SPUcntFatura"));
    faturaParams(update, ausente, QStringLiteral("03/2025"), QDate(2025, 3, 10), 1.0);
    update.ExecProc();
    EXPECT_EQ(update.Retorno(), -1);

    StoredProc remove(db(), QStringLiteral("SPDcntFatura"));
    remove.setParam(QStringLiteral("@idFatura"), ausente)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("maria"));
    remove.ExecProc();
    EXPECT_EQ(remove.Retorno(), -1);

    // Lines: a missing invoice, a second line of the same service, a line not there.
    EXPECT_EQ(linha(QStringLiteral("SPIcntServicoFatura"), ausente, servico, 20.0), -1);
    // The same call is made twice on purpose: the first creates the line and answers 1, the second
    // finds the pair taken and answers -1.
    EXPECT_EQ(linha(QStringLiteral("SPIcntServicoFatura"), id, servico, 20.0), 1);
    EXPECT_EQ(linha(QStringLiteral("SPIcntServicoFatura"), id, servico, 20.0), -1);
    // Only one service was created, so servico + 1 gives a pair that has no line, for the change
    // here and the removal below.
    EXPECT_EQ(linha(QStringLiteral("SPUcntServicoFatura"), id, servico + 1, 20.0), -1);
    EXPECT_EQ(linha(QStringLiteral("SPDcntServicoFatura"), id, servico + 1), -1);
    // Counts the whole table and not just this invoice, so a line wrongly written for the missing
    // invoice would show up as well.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntServicoFatura")), 1);
}

// A write that settles touches only a live invoice still open: settling one already paid or
// removed answers -1 and the first settlement's payer, branch and moment stay. A write without a
// payment moment (an edit of an open one, the reopening of a reversal) is not held back.
TEST_P(InvoiceProcedures, SettlingAnInvoiceAlreadyPaidOrRemovedAnswersMinusOne)
{
    const QDateTime primeira(QDate(2025, 3, 10), QTime(9, 0));
    // Settles an invoice through the ordinary update, by adding the payment fields to the usual
    // set. One number serves as both person and branch, which makes it plain whose settlement the
    // row holds.
    const auto quita = [&](int id, const QDateTime& quando, int pessoa) {
        StoredProc sp(db(), QStringLiteral("dbo.SPUcntFatura"));
        faturaParams(sp, id, QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
        sp.setParam(QStringLiteral("@dtPago"), quando)
            .setParam(QStringLiteral("@vlPago"), 50.0)
            .setParam(QStringLiteral("@idPessoaBaixa"), pessoa)
            .setParam(QStringLiteral("@idFilialBaixa"), pessoa);
        sp.ExecProc();
        return sp.Retorno();
    };
    // The same update with no payment moment. On a paid invoice it clears the settlement, and on
    // an open one it is a plain edit; both answer 1.
    const auto reabre = [&](int id) {
        StoredProc sp(db(), QStringLiteral("dbo.SPUcntFatura"));
        faturaParams(sp, id, QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
        sp.ExecProc();
        return sp.Retorno();
    };
    // Joins moment, person and branch into one string so that a single comparison covers the whole
    // settlement; the first one reads as its ISO time followed by " 7 7".
    const auto baixa = [&](int id) {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT dtPago, idPessoaBaixa, idFilialBaixa FROM cntFatura "
                                        "WHERE idFatura = :id"),
                         {{":id", id}});
        EXPECT_TRUE(q.next());
        return QStringLiteral("%1 %2 %3")
            .arg(q.dateTime(QStringLiteral("dtPago")).toString(Qt::ISODate))
            .arg(q.integer(QStringLiteral("idPessoaBaixa")))
            .arg(q.integer(QStringLiteral("idFilialBaixa")));
    };
    const QString primeiraBaixa = primeira.toString(Qt::ISODate) + QStringLiteral(" 7 7");

    const int paga = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    ASSERT_EQ(quita(paga, primeira, 7), 1);
    // The second attempt differs in day, person and branch, so any field it managed to overwrite
    // would change the string compared next.
    EXPECT_EQ(quita(paga, primeira.addDays(1), 8), -1);
    EXPECT_EQ(baixa(paga), primeiraBaixa);
    // Only the first settlement leaves a 'U' copy. The insert is filed under 'I', and the refused
    // attempt must add nothing, which keeps the count at 1.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE idFatura = :id AND cdOperacao = 'U'"),
                       {{":id", paga}}),
              1);
    // Reopened, it may be settled again.
    EXPECT_EQ(reabre(paga), 1);
    // Settling by person 8 was refused a moment ago and is accepted now: what blocks it is the
    // current paid state, not the fact that the invoice was once paid.
    EXPECT_EQ(quita(paga, primeira.addDays(2), 8), 1);

    // This invoice has the same contract and month as the earlier one, and the insert is still
    // expected to answer 1.
    const int removida = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    StoredProc exclui(db(), QStringLiteral("SPDcntFatura"));
    exclui.setParam(QStringLiteral("@idFatura"), removida)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("maria"));
    exclui.ExecProc();
    ASSERT_EQ(exclui.Retorno(), 1);
    EXPECT_EQ(quita(removida, primeira, 7), -1);
    // The removed row is still in the table, so its payment moment can be read and must be null
    // after the refused settlement.
    EXPECT_TRUE(exq::db::isNull(
        db().scalar(QStringLiteral("SELECT dtPago FROM cntFatura WHERE idFatura = :id"), {{":id", removida}})));

    // An open one edited without a payment stays open and is written.
    const int aberta = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    EXPECT_EQ(reabre(aberta), 1);
}

TEST_P(InvoiceProcedures, LinesAreWrittenChangedAndRemovedByTheirPair)
{
    const int id = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    const int a = rows_->servico({Money::fromCents(2000)});
    const int b = rows_->servico({Money::fromCents(3000)});
    EXPECT_EQ(linha(QStringLiteral("SPIcntServicoFatura"), id, a, 20.0), 1);
    EXPECT_EQ(linha(QStringLiteral("SPIcntServicoFatura"), id, b, 30.0), 1);
    // Changes only the line of service a, from 20.00 to 19.99; the removal that follows names only
    // b. Each call must leave the other line alone.
    EXPECT_EQ(linha(QStringLiteral("SPUcntServicoFatura"), id, a, 19.99), 1);
    EXPECT_EQ(linha(QStringLiteral("SPDcntServicoFatura"), id, b), 1);
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idServico, vlServico, vlPago FROM cntServicoFatura WHERE idFatura = :id"),
                     {{":id", id}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idServico")), a);
    EXPECT_EQ(q.money(QStringLiteral("vlServico")), Money::fromCents(1999));
    EXPECT_TRUE(q.isNull(QStringLiteral("vlPago")));
    // Exactly one row is left, which proves that the line of b is gone and that the change did not
    // add a second line for a.
    EXPECT_FALSE(q.next());
}

TEST_P(InvoiceProcedures, SeveralLinesAreWrittenAllOrNone)
{
    const int id = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    const int a = rows_->servico({Money::fromCents(2000)});
    const int b = rows_->servico({Money::fromCents(3000)});
    const int c = rows_->servico({Money::fromCents(4000)});
    // Passes one invoice with two lists that are matched by position: the first service takes the
    // first amount, and so on. One ExecProc() call covers the whole list.
    auto linhas = [&](const QVariant& fatura, const QVariantList& servicos, const QVariantList& valores) {
        StoredProc sp(db(), QString::fromLatin1(exq::contracts::kSPIcntServicoFatura_Lista));
        sp.setParam(QStringLiteral("@idFatura"), fatura)
            .setParam(QStringLiteral("@idServico"), servicos)
            .setParam(QStringLiteral("@vlServico"), valores);
        sp.ExecProc();
        return sp.Retorno();
    };
    const QString todas = QStringLiteral("SELECT COUNT(*) FROM cntServicoFatura");
    // One refused call, with a name that is printed when its check fails.
    struct Caso {
        const char* nome;
        QVariant fatura;
        QVariantList servicos, valores;
    };
    // Each case breaks one rule. In {a, b, a} the first two entries are valid by themselves, so
    // writing line by line would leave two rows behind before the repeat was noticed.
    const Caso recusados[] = {
        {"no invoice", id + 1000, {a}, {20.0}},
        {"a service twice", id, {a, b, a}, {20.0, 30.0, 20.0}},
        {"fewer values than services", id, {a, b}, {20.0}},
        {"no service", id, {}, {}},
    };
    for (const Caso& caso : recusados) {
        EXPECT_EQ(linhas(caso.fatura, caso.servicos, caso.valores), -1) << caso.nome;
        // Checked after every case and not once at the end, so a stray line is reported against
        // the case that left it.
        EXPECT_EQ(contagem(todas), 0) << caso.nome;
    }
    // Amounts as reais or as Money, as the single-line procedure takes them.
    EXPECT_EQ(linhas(id, {a, b}, {19.99, QVariant::fromValue(Money::fromCents(3000))}), 1);
    // One of them already there: none of the list is written.
    EXPECT_EQ(linhas(id, {c, b}, {40.0, 30.0}), -1);
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idServico, vlServico, vlPago FROM cntServicoFatura WHERE idFatura = :id "
                                    "ORDER BY idServico"),
                     {{":id", id}});
    QList<QPair<qlonglong, qint64>> gravadas;
    while (q.next()) {
        EXPECT_TRUE(q.isNull(QStringLiteral("vlPago")));
        gravadas << qMakePair(q.integer(QStringLiteral("idServico")), q.money(QStringLiteral("vlServico")).cents());
    }
    // Covers both calls at once: 19.99 became 1999 cents, b kept its 30.00, and a line for c would
    // appear as a third element.
    EXPECT_EQ(gravadas, (QList<QPair<qlonglong, qint64>>{{a, 1999}, {b, 3000}}));
}

TEST_P(InvoiceProcedures, RemovalHidesTheInvoiceFromOpenAndPaidLists)
{
    // Three invoices for one contract: this one is open, and the two built through rows_ are paid
    // for February and March. March is therefore the latest paid month, while the open April must
    // not count.
    const int aberta = insere(QStringLiteral("04/2025"), QDate(2025, 4, 10), 50.0);
    const int pagaAntes = rows_->faturaPlano(contrato_, QStringLiteral("02/2025"), QDate(2025, 2, 10),
                                             Money::fromCents(5000), QDateTime(QDate(2025, 2, 9), QTime(10, 0)));
    const int pagaUltima = rows_->faturaPlano(contrato_, QStringLiteral("03/2025"), QDate(2025, 3, 10),
                                              Money::fromCents(5000), QDateTime(QDate(2025, 3, 9), QTime(10, 0)));
    const QString abertas =
        QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idContrato = :c AND flExcluida = 0 AND dtPago IS NULL");
    const QString ultimaPaga = QStringLiteral("SELECT idFatura FROM vwUltimaFaturaPaga WHERE idContrato = :c");
    EXPECT_EQ(contagem(abertas, {{":c", contrato_}}), 1);
    EXPECT_EQ(db().scalar(ultimaPaga, {{":c", contrato_}}).toInt(), pagaUltima);

    // The open one is removed; a paid one is not (-1) and stays the latest paid.
    for (const auto& [id, retorno] : {std::pair{aberta, 1}, std::pair{pagaUltima, -1}}) {
        StoredProc sp(db(), QStringLiteral("dbo.SPDcntFatura"));
        sp.setParam(QStringLiteral("@idFatura"), id)
            .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("maria"));
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), retorno) << id;
    }
    EXPECT_EQ(contagem(abertas, {{":c", contrato_}}), 0);
    EXPECT_EQ(db().scalar(ultimaPaga, {{":c", contrato_}}).toInt(), pagaUltima);
    // A paid invoice removed in older data is no longer the latest paid.
    db().exec(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                             "flPlano, flExcluida) VALUES (:c, '05/2025', '2025-05-10', 5000, "
                             "'2025-05-09 10:00:00.000', 5000, 1, 1)"),
              {{":c", contrato_}});
    // The row just inserted is paid for 05/2025, later than 03/2025, but marked as removed, so the
    // view would switch to it if it ignored flExcluida. It is written by plain SQL because the
    // removal procedure refuses a paid invoice.
    EXPECT_EQ(db().scalar(ultimaPaga, {{":c", contrato_}}).toInt(), pagaUltima);
    EXPECT_NE(pagaAntes, pagaUltima);
    // The row stays, marked and stamped.
    exq::db::Query q(
        db(), QStringLiteral("SELECT flExcluida, nmLoginExclusao, dtExclusao FROM cntFatura WHERE idFatura = :id"),
        {{":id", aberta}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.flag(QStringLiteral("flExcluida")));
    EXPECT_EQ(q.text(QStringLiteral("nmLoginExclusao")), QStringLiteral("maria"));
    EXPECT_EQ(q.dateTime(QStringLiteral("dtExclusao")), QDateTime(QDate(2025, 3, 10), QTime(14, 30, 5)));
}

TEST_P(InvoiceProcedures, PlanInvoicesOrderByMonthAcrossYears)
{
    // Sorted as text these would come out as 01/2026, 02/2025, 12/2024, the exact reverse of the
    // right order, and the insertion order is wrong too. Neither text nor key order can pass by
    // luck.
    for (const char* ref : {"01/2026", "12/2024", "02/2025"})
        insere(QString::fromLatin1(ref), exq::contracts::mesDaReferencia(QString::fromLatin1(ref)).value(), 10.0);
    // An instalment's sequence has no month: the order leaves it out instead of failing.
    rows_->faturaPlano(contrato_, QStringLiteral("001"), QDate(2025, 1, 1), Money::fromCents(100));
    // Turns the row into one that is not a plan invoice, since the helper that made it is the one
    // used for plan invoices.
    db().exec(QStringLiteral("UPDATE cntFatura SET flPlano = 0 WHERE cdReferencia = '001'"));

    exq::db::Query q(db(),
                     QStringLiteral("SELECT cdReferencia FROM cntFatura WHERE idContrato = :c ORDER BY %1, idFatura")
                         .arg(exq::contracts::ordemDoMesSql(QStringLiteral("cdReferencia"))),
                     {{":c", contrato_}});
    QStringList ordem;
    while (q.next())
        ordem << q.text(QStringLiteral("cdReferencia"));
    // Only the months have a defined order here. Where "001" lands is left open, so it is taken
    // out before comparing.
    ordem.removeAll(QStringLiteral("001"));
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("12/2024"), QStringLiteral("02/2025"), QStringLiteral("01/2026")}));
    // The same order has to hold in the C++ function as in the SQL expression, so that lists
    // sorted in memory agree with those sorted by the database.
    EXPECT_LT(exq::contracts::ordemDoMes(QStringLiteral("12/2024")),
              exq::contracts::ordemDoMes(QStringLiteral("02/2025")));
    EXPECT_LT(exq::contracts::ordemDoMes(QStringLiteral("02/2025")),
              exq::contracts::ordemDoMes(QStringLiteral("01/2026")));
}

TEST_P(InvoiceProcedures, LatestPaidPicksTheLatestMonthNotTheLatestKey)
{
    // Both paid invoices share this payment moment, so it cannot decide which is the latest.
    // December is inserted before February, so picking the highest key would give the wrong one.
    const QDateTime pago(QDate(2025, 1, 5), QTime(8, 0));
    const int dezembro =
        rows_->faturaPlano(contrato_, QStringLiteral("12/2025"), QDate(2025, 12, 10), Money::fromCents(100), pago);
    rows_->faturaPlano(contrato_, QStringLiteral("02/2025"), QDate(2025, 2, 10), Money::fromCents(100), pago);
    // Open and instalment rows never count.
    rows_->faturaPlano(contrato_, QStringLiteral("01/2026"), QDate(2026, 1, 10), Money::fromCents(100));
    // A contract with no invoices at all: the view gives it no row, and the lookup must come back
    // null.
    const int outro = rows_->contrato(QDate(2024, 1, 1), 5);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idFatura FROM vwUltimaFaturaPaga WHERE idContrato = :c"),
                          {{":c", contrato_}})
                  .toInt(),
              dezembro);
    EXPECT_TRUE(exq::db::isNull(
        db().scalar(QStringLiteral("SELECT idFatura FROM vwUltimaFaturaPaga WHERE idContrato = :c"), {{":c", outro}})));
}

// Each write of an invoice leaves the row as it then stands in the audit copies, with the login
// that wrote it and the server's time; the view names the author, the settling user and branch,
// the auditor and the contract.
TEST_P(InvoiceProcedures, EachWriteLeavesACopyOfTheRowWithItsAuthorAndServerTime)
{
    // Creates a person and a login tied to it, and returns the person's key. The audit view needs
    // both to turn the login stored in a copy into a name.
    const auto usuario = [&](const QString& nome, const QString& login) {
        const int id = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) "
                                                  "RETURNING idPessoa"),
                                   {{":n", nome}})
                           .toInt();
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, :l)"),
                  {{":p", id}, {":l", login}});
        return id;
    };
    usuario(QStringLiteral("Maria Souza"), QStringLiteral("maria"));
    usuario(QStringLiteral("João Lima"), QStringLiteral("joao"));
    const int caixa = usuario(QStringLiteral("Carla Caixa"), QStringLiteral("carla"));
    const int auditora = usuario(QStringLiteral("Ana Auditora"), QStringLiteral("ana"));
    const int filial = rows_->filial(QStringLiteral("Filial Centro"));
    db().exec(QStringLiteral("UPDATE cntContrato SET cdContrato = 'C-77' WHERE idContrato = :c"), {{":c", contrato_}});

    // Equal to the clock pinned in SetUp(), which still applies to the insert on the next line.
    const QDateTime t1(QDate(2025, 3, 10), QTime(14, 30, 5));
    const int id = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);

    // Refused writes leave no copy.
    for (const char* proc : {"SPUcntFatura", "SPDcntFatura"}) {
        // Both procedures get the full invoice set here, the removal included, and have to answer
        // -1 because the key does not exist.
        StoredProc sp(db(), QString::fromLatin1(proc));
        faturaParams(sp, id + 1000, QStringLiteral("03/2025"), QDate(2025, 3, 10), 1.0);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), -1) << proc;
    }

    // The audit outside this program marks its auditor on the invoice.
    db().exec(QStringLiteral("UPDATE cntFatura SET idUsuarioAudita = :a WHERE idFatura = :id"),
              {{":a", auditora}, {":id", id}});
    // Each later write gets its own moment, so a copy stamped with the wrong time can be traced to
    // the write it came from.
    const QDateTime t2(QDate(2025, 3, 11), QTime(9, 15));
    db().pinClock(t2);
    StoredProc paga(db(), QStringLiteral("dbo.SPUcntFatura"));
    faturaParams(paga, id, QStringLiteral("03/2025"), QDate(2025, 3, 10), QVariant::fromValue(Money::fromCents(5000)));
    paga.setParam(QStringLiteral("@dtPago"), t2)
        .setParam(QStringLiteral("@vlPago"), QVariant::fromValue(Money::fromCents(4990)))
        .setParam(QStringLiteral("@idPessoaBaixa"), caixa)
        .setParam(QStringLiteral("@idFilialBaixa"), filial)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("joao"));
    paga.ExecProc();
    ASSERT_EQ(paga.Retorno(), 1);

    // A paid invoice is not removed: no copy either.
    const QDateTime t3(QDate(2025, 3, 12), QTime(17, 0));
    // No expected copy carries this moment, because the only write tried at t3 is refused.
    db().pinClock(t3);
    StoredProc exclui(db(), QStringLiteral("dbo.SPDcntFatura"));
    exclui.setParam(QStringLiteral("@idFatura"), id)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("joao"));
    exclui.ExecProc();
    ASSERT_EQ(exclui.Retorno(), -1);

    // What one audit copy should show; the values that are the same in every copy are checked
    // directly in the loop.
    struct Copia {
        const char* operacao;
        QDateTime quando;
        const char* login;
        const char* nome;
        bool paga;
        bool excluida;
        const char* auditor;
    };
    // Two copies for the accepted insert and settlement. The auditor was set by plain SQL between
    // them, which adds no copy of its own. The name appears only in the second, so each copy shows
    // the row as it stood then and not the invoice as it is now.
    const Copia esperadas[] = {
        {"I", t1, "maria", "Maria Souza", false, false, ""},
        {"U", t2, "joao", "João Lima", true, false, "Ana Auditora"},
    };
    // Ordering by idBak gives the copies in the order they were written, which the list above
    // relies on.
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM vwCntFaturaBAK ORDER BY idBak"));
    for (const Copia& e : esperadas) {
        ASSERT_TRUE(q.next()) << e.operacao;
        EXPECT_EQ(q.text(QStringLiteral("cdOperacao")), QString::fromLatin1(e.operacao));
        EXPECT_EQ(q.dateTime(QStringLiteral("dtSeguranca")), e.quando) << e.operacao;
        EXPECT_EQ(q.text(QStringLiteral("nmUsuarioSeguranca")), QString::fromLatin1(e.login)) << e.operacao;
        // The name is decoded as UTF-8 because "João" has a character outside ASCII; the logins
        // and operation codes are plain ASCII.
        EXPECT_EQ(q.text(QStringLiteral("nmUsuarioDoLogin")), QString::fromUtf8(e.nome)) << e.operacao;
        EXPECT_EQ(q.integer(QStringLiteral("idFatura")), id);
        EXPECT_EQ(q.integer(QStringLiteral("idContrato")), contrato_);
        EXPECT_EQ(q.text(QStringLiteral("cdContrato")), QStringLiteral("C-77"));
        EXPECT_EQ(q.text(QStringLiteral("cdReferencia")), QStringLiteral("03/2025"));
        EXPECT_EQ(q.date(QStringLiteral("dtVencimento")), QDate(2025, 3, 10));
        EXPECT_EQ(q.money(QStringLiteral("vlFatura")), Money::fromCents(5000));
        EXPECT_EQ(q.flag(QStringLiteral("flExcluida")), e.excluida) << e.operacao;
        if (e.paga) {
            EXPECT_EQ(q.dateTime(QStringLiteral("dtPago")), t2);
            EXPECT_EQ(q.money(QStringLiteral("vlPago")), Money::fromCents(4990));
            EXPECT_EQ(q.text(QStringLiteral("UsuarioBaixa")), QStringLiteral("Carla Caixa"));
            EXPECT_EQ(q.text(QStringLiteral("FilialBaixa")), QStringLiteral("Filial Centro"));
        } else {
            // Before settlement there is no person or branch to name, yet the copy must still
            // appear in the view, with these columns null.
            EXPECT_TRUE(q.isNull(QStringLiteral("dtPago"))) << e.operacao;
            EXPECT_TRUE(q.isNull(QStringLiteral("UsuarioBaixa"))) << e.operacao;
            EXPECT_TRUE(q.isNull(QStringLiteral("FilialBaixa"))) << e.operacao;
        }
        EXPECT_EQ(q.text(QStringLiteral("UsuarioAudita")), QString::fromUtf8(e.auditor)) << e.operacao;
    }
    // A third row would mean that a refused write or the direct SQL update had left a copy.
    EXPECT_FALSE(q.next());
}

// The invoice and its copy are written together: when the copy cannot be written, the insert,
// change or removal is undone and the error reaches the caller.
TEST_P(InvoiceProcedures, AWriteWhoseCopyFailsLeavesNothing)
{
    // Inserted while the audit table still exists, so there is one complete invoice for the
    // failing change and removal to act on.
    const int id = insere(QStringLiteral("03/2025"), QDate(2025, 3, 10), 50.0);
    // The view reads the table, so it is dropped first. From here on, any write that tries to
    // store a copy fails.
    db().execScript(QStringLiteral("DROP VIEW vwCntFaturaBAK; DROP TABLE cntFaturaBAK"));
    // Matches the invoice only while it is untouched. A change that survived would alter the
    // amount or the altering login, and a removal would set flExcluida. Amounts are stored in
    // cents, so 50.00 is 5000.
    const QString estado = QStringLiteral(
        "SELECT COUNT(*) FROM cntFatura WHERE vlFatura = 5000 AND flExcluida = 0 AND nmLoginAlteracao IS NULL");
    ASSERT_EQ(contagem(estado), 1);

    StoredProc insercao(db(), QStringLiteral("dbo.SPIcntFatura"));
    faturaParams(insercao, {}, QStringLiteral("04/2025"), QDate(2025, 4, 10), 60.0);
    // A failed copy is an error and not a refusal: it has to surface as an exception, unlike the
    // -1 returned for a missing or paid invoice.
    EXPECT_ANY_THROW(insercao.ExecProc());
    StoredProc alteracao(db(), QStringLiteral("dbo.SPUcntFatura"));
    faturaParams(alteracao, id, QStringLiteral("03/2025"), QDate(2025, 3, 10), 70.0);
    EXPECT_ANY_THROW(alteracao.ExecProc());
    StoredProc exclusao(db(), QStringLiteral("dbo.SPDcntFatura"));
    exclusao.setParam(QStringLiteral("@idFatura"), id)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("joao"));
    EXPECT_ANY_THROW(exclusao.ExecProc());

    // The count has no condition, so it also catches a 60.00 invoice left by the failed insert,
    // which the narrower query after it would not match.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntFatura")), 1);
    EXPECT_EQ(contagem(estado), 1);
}

// TEST_P only defines the cases; they run once the suite is instantiated with parameter values,
// which this macro takes care of. It has to name the fixture class used in the tests above.
EXQ_INSTANTIATE_DB_TEST(InvoiceProcedures);

} // namespace
