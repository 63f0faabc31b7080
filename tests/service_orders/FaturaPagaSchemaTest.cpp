// What the database itself refuses about a paid instalment, by statements that pass by every
// screen and procedure: removing it, rewriting its amount, due date or settlement, opening it
// again without a reversal, settling it twice; and a live instalment's link to its order going.
// Each refusal is the concurrent-change message and leaves the rows as they were.
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/Public.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"

namespace {

using exq::db::StoredProc;

class FaturaPagaSchema : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
        idOS_ = exq::test::OSRows(db()).ordem({.cdOS = 601, .dtOS = QDateTime(QDate(2025, 1, 1), QTime(8, 0))});
    }

    // An instalment of the order, paid on the 9th of its month when `paga`.
    int parcela(int mes, bool paga)
    {
        const int id =
            db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                                       "idPessoaBaixa, idFilialBaixa, idTipoFatura) VALUES (:ref, :venc, 10000, "
                                       ":pago, :vl, :pessoa, :filial, 4) RETURNING idFatura"),
                        {{":ref", QStringLiteral("%1").arg(mes, 3, 10, QLatin1Char('0'))},
                         {":venc", QDate(2025, mes, 10)},
                         {":pago", paga ? QVariant(QDateTime(QDate(2025, mes, 9), QTime(11, 5))) : QVariant()},
                         {":vl", paga ? QVariant(10000) : QVariant()},
                         {":pessoa", paga ? QVariant(9) : QVariant()},
                         {":filial", paga ? QVariant(2) : QVariant()}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
                  {{":f", id}, {":o", idOS_}});
        return id;
    }

    // The invoice's row as text, to tell that a refused statement left it as it was.
    QString linha(int idFatura)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, "
                                        "vlPago, idPessoaBaixa, idFilialBaixa, flExcluida FROM cntFatura "
                                        "WHERE idFatura = :f"),
                         {{":f", idFatura}});
        if (!q.next())
            return QStringLiteral("(não há)");
        QStringList campos;
        for (int i = 0; i < 10; ++i)
            campos << q.value(i).toString();
        return campos.join(u'|');
    }

    // The statement's error text; empty when it ran.
    QString erroDe(const QString& sql, const exq::db::SqlParams& params)
    {
        try {
            db().exec(sql, params);
        } catch (const exq::db::DbError& e) {
            return e.text();
        }
        return QString();
    }

    StoredProc estorno(int idFatura)
    {
        StoredProc sp(db(), QString::fromLatin1(exq::service_orders::kSPNcntEstorno));
        sp.setParam(QStringLiteral("@dtEstorno"), QDateTime(QDate(2025, 2, 1), QTime(9, 0)))
            .setParam(QStringLiteral("@dsComentario"), QStringLiteral("Pagamento lançado em duplicidade"))
            .setParam(QStringLiteral("@idAutorizado"), 4)
            .setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("supervisor"));
        sp.ExecProc();
        return sp;
    }

    int idOS_ = 0;
};

const QString kMensagem = QString::fromUtf8(exq::service_orders::kParcelaAlterada);

TEST_P(FaturaPagaSchema, AStatementThatRemovesOrRewritesAPaidInstalmentIsRefusedAndChangesNothing)
{
    const int paga = parcela(1, true);
    const char* const recusados[] = {
        "DELETE FROM cntFatura WHERE idFatura = :f",
        "UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f",
        "UPDATE cntFatura SET vlFatura = vlFatura - 5000 WHERE idFatura = :f",
        "UPDATE cntFatura SET dtVencimento = '2025-06-10' WHERE idFatura = :f",
        "UPDATE cntFatura SET dtVencimento = NULL WHERE idFatura = :f",
        "UPDATE cntFatura SET dtPago = '2025-01-20 10:00:00.000' WHERE idFatura = :f",
        "UPDATE cntFatura SET vlPago = 1 WHERE idFatura = :f",
        "UPDATE cntFatura SET vlDesconto = 500 WHERE idFatura = :f",
        "UPDATE cntFatura SET idPessoaBaixa = 77 WHERE idFatura = :f",
        "UPDATE cntFatura SET idFilialBaixa = NULL WHERE idFatura = :f",
        // Opened again with no reversal recorded.
        "UPDATE cntFatura SET dtPago = NULL, vlPago = NULL WHERE idFatura = :f",
        "UPDATE cntFatura SET dtPago = NULL, flExcluida = 1 WHERE idFatura = :f",
    };
    const QString antes = linha(paga);
    for (const char* sql : recusados) {
        EXPECT_EQ(erroDe(QString::fromLatin1(sql), {{":f", paga}}), kMensagem) << sql;
        EXPECT_EQ(linha(paga), antes) << sql;
    }
    // What the payment does not rest on may still change.
    EXPECT_EQ(erroDe(QStringLiteral("UPDATE cntFatura SET cdReferencia = '101', nmLoginAlteracao = 'x' "
                                    "WHERE idFatura = :f"),
                     {{":f", paga}}),
              QString());
}

TEST_P(FaturaPagaSchema, TheInvoiceProceduresRefuseAPaidInstalment)
{
    const int paga = parcela(1, true);
    const QString antes = linha(paga);
    // Removal answers -1.
    StoredProc exclui(db(), QStringLiteral("SPDcntFatura"));
    exclui.setParam(QStringLiteral("@idFatura"), paga)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("x"));
    exclui.ExecProc();
    EXPECT_EQ(exclui.Retorno(), -1);
    // A rewrite that would open it without a reversal stops at the database.
    StoredProc altera(db(), QStringLiteral("SPUcntFatura"));
    altera.setParam(QStringLiteral("@idFatura"), paga)
        .setParam(QStringLiteral("@cdReferencia"), QStringLiteral("001"))
        .setParam(QStringLiteral("@dtVencimento"), QDate(2025, 1, 10))
        .setParam(QStringLiteral("@vlFatura"), 100)
        .setParam(QStringLiteral("@idTipoFatura"), 4)
        .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("x"));
    try {
        altera.ExecProc();
        ADD_FAILURE() << "SPUcntFatura opened a paid invoice";
    } catch (const exq::db::DbError& e) {
        EXPECT_EQ(e.text(), kMensagem);
    }
    EXPECT_EQ(linha(paga), antes);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE idFatura = :f"), {{":f", paga}}).toInt(),
        0);
}

TEST_P(FaturaPagaSchema, EachReversalOpensTheInstalmentOnceAndIsRecordedOnlyForAPaidOne)
{
    const int aberta = parcela(2, false);
    const int paga = parcela(1, true);
    const QString registra =
        QStringLiteral("INSERT INTO cntEstorno (dtEstorno, dsComentario, idFatura) VALUES ('2025-02-01 09:00:00.000', "
                       "'Pagamento lançado em duplicidade', :f)");
    // A reversal of an open instalment is not recorded.
    EXPECT_EQ(erroDe(registra, {{":f", aberta}}), kMensagem);

    ASSERT_EQ(estorno(paga).Retorno(), 1);
    EXPECT_TRUE(
        db().scalar(QStringLiteral("SELECT dtPago FROM cntFatura WHERE idFatura = :f"), {{":f", paga}}).isNull());
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT flReaberta FROM cntEstorno WHERE idFatura = :f"), {{":f", paga}}).toInt(),
        1);
    // Settled again (an open instalment may be): its earlier reversal does not open it a second time.
    const QString settle = QStringLiteral("UPDATE cntFatura SET dtPago = '2025-02-01 09:00:00.000', vlPago = 10000 "
                                          "WHERE idFatura = :f");
    EXPECT_EQ(erroDe(settle, {{":f", paga}}), QString());
    EXPECT_EQ(
        erroDe(QStringLiteral("UPDATE cntFatura SET dtPago = NULL, vlPago = NULL WHERE idFatura = :f"), {{":f", paga}}),
        kMensagem);
    // A recorded reversal opens it once; a second one waits for it to be used.
    EXPECT_EQ(erroDe(registra, {{":f", paga}}), QString());
    EXPECT_EQ(erroDe(registra, {{":f", paga}}), kMensagem);
    EXPECT_EQ(
        erroDe(QStringLiteral("UPDATE cntFatura SET dtPago = NULL, vlPago = NULL WHERE idFatura = :f"), {{":f", paga}}),
        QString());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntEstorno WHERE idFatura = :f AND flReaberta = 0"),
                          {{":f", paga}})
                  .toInt(),
              0);
}

TEST_P(FaturaPagaSchema, ALiveInstalmentKeepsItsLinkToTheOrder)
{
    const int paga = parcela(1, true);
    const int aberta = parcela(2, false);
    const QString desliga = QStringLiteral("DELETE FROM funFaturaOS WHERE idFatura = :f");
    for (const int f : {paga, aberta})
        EXPECT_EQ(erroDe(desliga, {{":f", f}}), kMensagem) << f;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaOS WHERE idOS = :o"), {{":o", idOS_}}).toInt(),
              2);
    // The order itself does not go while it has them.
    EXPECT_FALSE(erroDe(QStringLiteral("DELETE FROM funFaturaOS WHERE idOS = :o"), {{":o", idOS_}}).isEmpty());
    // Once removed, the open one's link may go.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", aberta}});
    EXPECT_EQ(erroDe(desliga, {{":f", aberta}}), QString());

    // A sale's instalment the same; and a sale with one does not go.
    const qlonglong venda =
        db().scalar(QStringLiteral("INSERT INTO funVenda (cdVenda) VALUES ('77') RETURNING idVenda")).toLongLong();
    const int daVenda = db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, vlFatura, idTipoFatura) "
                                                   "VALUES ('001', 5000, 7) RETURNING idFatura"))
                            .toInt();
    db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
              {{":v", venda}, {":f", daVenda}});
    EXPECT_EQ(erroDe(QStringLiteral("DELETE FROM funFaturaVenda WHERE idVenda = :v"), {{":v", venda}}), kMensagem);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda WHERE idVenda = :v"), {{":v", venda}}).toInt(),
        1);
}

EXQ_INSTANTIATE_DB_TEST(FaturaPagaSchema);

} // namespace
