// The reversal of the last paid instalment of an order or sale (SPNcntEstorno), and the view of
// an order's invoices with those of its agreements.
#include "contracts/Public.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/Public.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/FaturasReabertas.h"

#include <atomic>

namespace {

using exq::Money;
using exq::db::StoredProc;

// Sets up one order and one sale, hangs monthly instalments on either of them and calls the stored
// procedure, whose return value is 1 for a reversal done and -1 for one refused. What it wrote is
// then read back from cntFatura, cntServicoFatura and cntEstorno. The rule under test is that paid
// instalments form an unbroken run from the first, so only the end of that run may be reopened. A
// derived fixture repeats the calls from two connections at once, where the same rule has to hold
// whichever of them comes first.
class EstornoParcelaSchema : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp() returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        // The clock is fixed at the same moment that the helper passes as @dtEstorno and that is
        // later read back from the record.
        db().pinClock(QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
        exq::test::OSRows rows(db());
        idOS_ = rows.ordem({.cdOS = 501, .dtOS = QDateTime(QDate(2025, 1, 1), QTime(8, 0))});
        idVenda_ =
            db().scalar(QStringLiteral("INSERT INTO funVenda (cdVenda) VALUES ('77') RETURNING idVenda")).toLongLong();
    }

    // Instalments 001, 002, 003 a month apart; `pagas` says which are paid.
    QList<int> parcelas(const QString& pagas, bool venda = false)
    {
        // "PPA" gives 001 due on 10 January and paid on the 9th, 002 due on 10 February and paid
        // on the 9th, and 003 due on 10 March and open. The ids come back in the same order, so
        // ids[1] is instalment 002. The position is also used as the month, which limits the
        // string to twelve characters.
        QList<int> ids;
        for (int i = 0; i < pagas.size(); ++i) {
            // Any letter other than 'P' leaves the instalment open, with the date, value, person
            // and branch of the settlement all null.
            const bool paga = pagas[i] == QLatin1Char('P');
            const int id =
                db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, "
                                           "vlPago, idPessoaBaixa, idFilialBaixa, idTipoFatura) VALUES (:ref, "
                                           ":venc, 10000, :pago, :vl, :pessoa, :filial, 4) RETURNING idFatura"),
                            {{":ref", QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                             {":venc", QDate(2025, 1 + i, 10)},
                             {":pago", paga ? QVariant(QDateTime(QDate(2025, 1 + i, 9), QTime(11, 5))) : QVariant()},
                             {":vl", paga ? QVariant::fromValue(Money::fromCents(10000)) : QVariant()},
                             {":pessoa", paga ? QVariant(9) : QVariant()},
                             {":filial", paga ? QVariant(2) : QVariant()}})
                    .toInt();
            // The link table alone makes the invoice belong to the sale or to the order; the
            // cntFatura row is the same for both.
            if (venda)
                db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                          {{":v", idVenda_}, {":f", id}});
            else
                db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
                          {{":f", id}, {":o", idOS_}});
            ids << id;
        }
        return ids;
    }

    // Runs on the fixture's own connection. The default reason has more than the twenty characters
    // the procedure asks for, so a refusal comes from the invoice and not from the text.
    StoredProc estorno(int idFatura, const QString& motivo = QStringLiteral("Pagamento lançado em duplicidade"))
    {
        return estornoEm(db(), idFatura, motivo);
    }
    // Takes the connection as a parameter so that each workstation can use its own. The procedure
    // object is returned rather than just the result, because callers also read the output
    // parameter @idEstorno from it.
    StoredProc estornoEm(exq::db::Connection& conn, int idFatura,
                         const QString& motivo = QStringLiteral("Pagamento lançado em duplicidade"))
    {
        StoredProc sp(conn, QStringLiteral("dbo.SPNcntEstorno"));
        // Sent as null and filled by the procedure with the id of the cntEstorno row it creates.
        sp.setParam(QStringLiteral("@idEstorno"), QVariant())
            .setParam(QStringLiteral("@dtEstorno"), QDateTime(QDate(2025, 2, 1), QTime(9, 0)))
            .setParam(QStringLiteral("@dsComentario"), motivo)
            .setParam(QStringLiteral("@idAutorizado"), 4)
            .setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("supervisor"))
            .setParam(QStringLiteral("@Retorno"), 0);
        sp.ExecProc();
        return sp;
    }

    qlonglong contagem(const QString& sql) { return db().scalar(sql).toLongLong(); }

    int idOS_ = 0;
    qlonglong idVenda_ = 0;
};

TEST_P(EstornoParcelaSchema, OnlyAPaidInstalmentWithNoPaidOneAfterItIsReversed)
{
    // In "PPA" only 002 qualifies: 001 has a paid one after it and 003 is not paid. In "PAP" the
    // gap does not help 001, since 003 is still paid after it.
    struct Caso {
        const char* pagas;
        const char* aceitas; // per row: 'S' accepted alone, '-' refused
    };
    const Caso casos[] = {
        {"PPA", "-S-"},
        {"PPP", "--S"},
        {"PAP", "--S"},
        {"AAA", "---"},
    };
    for (bool venda : {false, true}) {
        for (const Caso& c : casos) {
            const QList<int> ids = parcelas(QLatin1String(c.pagas), venda);
            for (int i = 0; i < ids.size(); ++i) {
                // Each row is tried in a transaction that is rolled back, so every attempt starts
                // from the same instalments and an accepted one leaves nothing for the count at
                // the end.
                db().begin();
                const int retorno = estorno(ids[i]).Retorno();
                db().rollback();
                // Any return value other than -1 is read as accepted.
                EXPECT_EQ(retorno == -1 ? '-' : 'S', c.aceitas[i])
                    << c.pagas << " row " << i + 1 << (venda ? " sale" : " order");
            }
            // All the cases share one order and one sale. Paid invoices left from the previous
            // case would count as later paid instalments and spoil the next one.
            exq::test::RemoveFaturas(db());
        }
    }
    // None but the fixture's own, which put each case's paid invoices away.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntEstorno WHERE dsComentario <> 'Reaberta pelo teste'")),
              0);
}

// Reverses 002 of "PPA" and compares both sides: the settlement fields that were emptied on the
// invoice, and the same values kept in cntEstorno.
TEST_P(EstornoParcelaSchema, AReversalOpensTheInvoiceAndItsLinesAndRecordsTheSettlementUndone)
{
    const QList<int> ids = parcelas(QStringLiteral("PPA"));
    const int servico =
        db().scalar(
                QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo) VALUES ('Plano', 1) RETURNING idServico"))
            .toInt();
    // The invoice's line has a paid value of its own, which has to be cleared together with the
    // invoice's.
    db().exec(
        QStringLiteral(
            "INSERT INTO cntServicoFatura (idFatura, idServico, vlServico, vlPago) VALUES (:f, :s, 10000, 10000)"),
        {{":f", ids[1]}, {":s", servico}});
    const int idPagamento = db().scalar(QStringLiteral("INSERT INTO tbgPagamento (dtPagamento, vlPagamento) VALUES "
                                                       "('2025-02-09 11:05:00.000', 10000) RETURNING idPagamento"))
                                .toInt();
    db().exec(QStringLiteral("INSERT INTO tbgFaturaPagamento (idFatura, idPagamento) VALUES (:f, :p)"),
              {{":f", ids[1]}, {":p", idPagamento}});

    StoredProc sp = estorno(ids[1]);
    ASSERT_EQ(sp.Retorno(), 1);
    // Only the settlement is undone: date, value, person and branch become null, while amount,
    // reference and type stay. The login passed to the procedure is recorded as the one who
    // changed the row.
    exq::db::Query f(db(), QStringLiteral("SELECT * FROM cntFatura WHERE idFatura = :id"), {{":id", ids[1]}});
    ASSERT_TRUE(f.next());
    EXPECT_TRUE(f.isNull(QStringLiteral("dtPago")));
    EXPECT_TRUE(f.isNull(QStringLiteral("vlPago")));
    EXPECT_TRUE(f.isNull(QStringLiteral("idPessoaBaixa")));
    EXPECT_TRUE(f.isNull(QStringLiteral("idFilialBaixa")));
    EXPECT_EQ(f.money(QStringLiteral("vlFatura")), Money::fromCents(10000));
    EXPECT_EQ(f.text(QStringLiteral("cdReferencia")), QStringLiteral("002"));
    EXPECT_EQ(f.text(QStringLiteral("nmLoginAlteracao")), QStringLiteral("supervisor"));
    EXPECT_EQ(f.integer(QStringLiteral("idTipoFatura")), 4);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT vlPago FROM cntServicoFatura WHERE idFatura = :f"), {{":f", ids[1]}})
                    .isNull());

    // The table holds just this one reversal, so the query needs no filter. The 9 February 11:05,
    // the 100,00, person 9 and branch 2 are what parcelas() wrote for 002 and the invoice itself
    // no longer has.
    exq::db::Query e(db(), QStringLiteral("SELECT * FROM cntEstorno"));
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.integer(QStringLiteral("idEstorno")), sp.output(QStringLiteral("@idEstorno")).toLongLong());
    EXPECT_EQ(e.integer(QStringLiteral("idFatura")), ids[1]);
    EXPECT_EQ(e.integer(QStringLiteral("idAutorizado")), 4);
    EXPECT_EQ(e.text(QStringLiteral("dsComentario")), QStringLiteral("Pagamento lançado em duplicidade"));
    EXPECT_EQ(e.dateTime(QStringLiteral("dtEstorno")), QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
    EXPECT_EQ(e.dateTime(QStringLiteral("dtPagoEstornado")), QDateTime(QDate(2025, 2, 9), QTime(11, 5)));
    EXPECT_EQ(e.money(QStringLiteral("vlPagoEstornado")), Money::fromCents(10000));
    EXPECT_EQ(e.integer(QStringLiteral("idPessoaBaixaEstornada")), 9);
    EXPECT_EQ(e.integer(QStringLiteral("idFilialBaixaEstornada")), 2);
    // The payment and its link stay as recorded.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgFaturaPagamento")), 1);

    // Reversed once, the same choice is stale: the invoice is open now. 001 is next.
    EXPECT_EQ(estorno(ids[1]).Retorno(), -1);
    // With 002 open again, 001 is the last paid instalment and is accepted.
    EXPECT_EQ(estorno(ids[0]).Retorno(), 1);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntEstorno")), 2);
}

TEST_P(EstornoParcelaSchema, ShortReasonsRemovedAndUnlinkedInvoicesAreRefused)
{
    const QList<int> ids = parcelas(QStringLiteral("P"));
    // Nineteen characters, one too few. The invoice itself qualifies, being the only paid
    // instalment, so the length of the reason alone decides.
    EXPECT_EQ(estorno(ids[0], QString(19, QLatin1Char('m'))).Retorno(), -1);
    // Paid, but with a row in neither link table, so it belongs to no order and no sale.
    const int solta = db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, "
                                                 "vlPago) VALUES ('001', '2025-01-10', 100, '2025-01-10 10:00:00.000', "
                                                 "100) RETURNING idFatura"))
                          .toInt();
    EXPECT_EQ(estorno(solta).Retorno(), -1);
    // No invoice has id 0; an unknown id is answered with a refusal and not with an error.
    EXPECT_EQ(estorno(0).Retorno(), -1);
    // A removed one (paid and removed as older data may hold it: the database no longer lets a
    // paid invoice be removed).
    const int removida =
        db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                                   "flExcluida, idTipoFatura) VALUES ('002', '2025-02-10', 100, "
                                   "'2025-02-10 10:00:00.000', 100, 1, 4) RETURNING idFatura"))
            .toInt();
    // The removed invoice is linked to the same order and is due after 001. It therefore also
    // shows, in the last step, that a removed one does not count as a later paid instalment: 001
    // is reversed with it still in place.
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
              {{":f", removida}, {":o", idOS_}});
    EXPECT_EQ(estorno(removida).Retorno(), -1);
    // None of the refusals may leave a record behind.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntEstorno")), 0);
    // Twenty blanks are a reason of twenty characters.
    EXPECT_EQ(estorno(ids[0], QString(20, QLatin1Char(' '))).Retorno(), 1);
}

TEST_P(EstornoParcelaSchema, TheOrdersInvoicesIncludeThoseOfItsAgreements)
{
    const QList<int> ids = parcelas(QStringLiteral("AA"));
    const int acordo = db().scalar(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo) VALUES (:o, 1) "
                                                  "RETURNING idAcordo"),
                                   {{":o", idOS_}})
                           .toInt();
    // The agreement's invoice points to the agreement through idAcordo and is also linked to the
    // order directly. Although it can be reached both ways, the view must return it once, which
    // the comparison of the whole list checks.
    const int doAcordo =
        db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idAcordo, "
                                   "idTipoFatura) VALUES ('A01', '2025-03-01', 500, :a, 4) RETURNING idFatura"),
                    {{":a", acordo}})
            .toInt();
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, 1)"),
              {{":f", doAcordo}, {":o", idOS_}});
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idFatura, idAcordo, idOS FROM vwFaturaComAcordoOS WHERE idOS = :o "
                                    "ORDER BY idFatura"),
                     {{":o", idOS_}});
    QList<int> vistas;
    while (q.next())
        vistas << q.integer(QStringLiteral("idFatura"));
    EXPECT_EQ(vistas, (QList<int>{ids[0], ids[1], doAcordo}));
}

// Two workstations on one database, each on its own connection.
class EstornoEmDuasEstacoes : public EstornoParcelaSchema {
protected:
    // An in-memory SQLite database normally belongs to the connection that opened it, so the
    // second workstation needs a file to see the same rows.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

// Both stations ask for the reversal of 002 at the same time. One must find it paid and the other
// must find it already open.
TEST_P(EstornoEmDuasEstacoes, TwoReversalsOfOneSettlementRecordOne)
{
    for (const bool venda : {false, true}) {
        SCOPED_TRACE(venda ? "sale" : "order");
        const QList<int> ids = parcelas(QStringLiteral("PPA"), venda);
        // Atomic, because the two stations run the body at the same time.
        std::atomic<int> aceitos = 0, recusados = 0;
        const QStringList falhas =
            exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
                (estornoEm(conn, ids[1]).Retorno() == 1 ? aceitos : recusados)++;
            });
        // A station that failed with an error appears in neither counter, so its message is
        // reported before the counts are compared.
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        EXPECT_EQ(aceitos, 1);
        EXPECT_EQ(recusados, 1);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntEstorno WHERE idFatura = %1").arg(ids[1])), 1);
        EXPECT_EQ(
            contagem(
                QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idFatura = %1 AND dtPago IS NULL").arg(ids[1])),
            1);
        // Clears the order's instalments before the sale's turn.
        exq::test::RemoveFaturas(db());
    }
}

// The reversal of the last paid instalment and the back-dated settlement of the next one, at
// once: either the reversal comes first and the settlement, finding an older one open, is
// refused, or the settlement comes first and the reversal, finding a later one paid, is.
TEST_P(EstornoEmDuasEstacoes, AReversalAndTheSettlementOfTheNextInstalmentNeverBothHappen)
{
    const QList<int> ids = parcelas(QStringLiteral("PPA"));
    std::atomic<int> estornado = -1;
    std::atomic<int> baixa = -1;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            // Station 1 reverses 002; the other one settles 003 with a date in the past, for the
            // full 100,00.
            if (estacao == 1) {
                estornado = estornoEm(conn, ids[1]).Retorno();
                return;
            }
            exq::service_orders::BaixaRetroativaDaParcela b;
            b.idFatura = ids[2];
            b.idOrigem = idOS_;
            b.vlFatura = Money::fromCents(10000);
            b.momento = QDateTime(QDate(2025, 3, 9), QTime(10, 0));
            b.idPessoaBaixa = 9;
            b.nmLogin = QStringLiteral("caixa");
            baixa = static_cast<int>(exq::service_orders::BaixaParcelaRetroativa(conn, b));
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    const bool estornou = estornado == 1;
    const bool baixou = baixa == static_cast<int>(exq::service_orders::ResultadoBaixaRetroativa::Baixada);
    // Exactly one of the two may succeed: with two booleans, "not equal" rules out both and
    // neither alike.
    EXPECT_NE(estornou, baixou) << "reversal " << estornado << ", settlement " << baixa;
    // If the reversal won, 002 is open again and the settlement of 003 has to be refused for that
    // very reason, not for some other one.
    if (estornou) {
        EXPECT_EQ(baixa, static_cast<int>(exq::service_orders::ResultadoBaixaRetroativa::AnteriorAberta));
    }
    // No paid instalment after an open one: 002 and 003 open, or all three paid.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NULL")), estornou ? 2 : 0);
    // A refused reversal leaves no record, so the table is empty when the settlement came first.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntEstorno")), estornou ? 1 : 0);
}

// The derived fixture is a test suite of its own and needs its own instantiation; the tests of the
// base are not run again on it.
EXQ_INSTANTIATE_DB_TEST(EstornoParcelaSchema);
EXQ_INSTANTIATE_DB_TEST(EstornoEmDuasEstacoes);

} // namespace
