// vwOS_Valores and fnFormaPagamentoOS on both engines: an order's lines, credits and discount
// beside its instalments launched and paid, and the names of their payment methods.
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"

namespace {

namespace so = exq::service_orders;

class ValoresDaOrdem : public exq::test::DbTest {
protected:
    int forma(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES (:n) "
                                   "RETURNING idFormaPagamento"),
                    {{":n", nome}})
            .toInt();
    }
    // An instalment of the order; paid when `pagoEm` is valid (the paid amount is written also
    // without a date, as a half-done settlement leaves it).
    void parcela(int idOS, qint64 valor, qint64 pago, const QDate& pagoEm, int idForma, bool excluida = false)
    {
        const int idFatura =
            db().scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, vlPago, dtPago, idTipoFatura, flExcluida) "
                                       "VALUES (:vl, :pago, :dt, 4, :ex) RETURNING idFatura"),
                        {{":vl", valor},
                         {":pago", pago},
                         {":dt", pagoEm.isValid() ? QVariant(pagoEm) : QVariant()},
                         {":ex", excluida ? 1 : 0}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :fp)"),
                  {{":f", idFatura}, {":o", idOS}, {":fp", idForma}});
    }
    void linha(int idOS, int quantidade, qint64 unitario, qint64 desconto)
    {
        const int componente =
            db().scalar(QStringLiteral("INSERT INTO funComponente (flItemOS) VALUES (1) RETURNING idComponente"))
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:o, :c, :q, :v, :d)"),
                  {{":o", idOS}, {":c", componente}, {":q", quantidade}, {":v", unitario}, {":d", desconto}});
    }
    QString valores(int idOS)
    {
        exq::db::Query q(
            db(),
            QStringLiteral("SELECT cdOS, vlOS, VlLancado, vlCredito, vlCreditoTaxaDoExequorio, vlDesconto, "
                           "vlPago FROM %1 WHERE idOS = :os")
                .arg(QLatin1String(so::kVwOS_Valores)),
            {{":os", idOS}});
        if (!q.next())
            return {};
        QStringList campos;
        for (int i = 0; i < 7; ++i)
            campos << QString::number(q.value(i).toLongLong());
        return campos.join(u' ');
    }
    QVariant formas(int idOS)
    {
        return db().scalar(QStringLiteral("SELECT %1(:os)").arg(QLatin1String(so::kFnFormaPagamentoOS)),
                           {{":os", idOS}});
    }
};

TEST_P(ValoresDaOrdem, LinesCreditsAndDiscountBesideWhatWasLaunchedAndPaid)
{
    exq::test::OSRows r(db());
    const QDateTime quando(QDate(2024, 3, 5), QTime(9, 0));
    const int os = r.ordem({.cdOS = 10, .dtOS = quando});
    const int vazia = r.ordem({.cdOS = 11, .dtOS = quando});
    db().exec(QStringLiteral("UPDATE funOS SET vlCredito = 1000, vlCreditoTaxaDoExequorio = 2000, vlDesconto = 500 "
                             "WHERE idOS = :os"),
              {{":os", os}});
    linha(os, 2, 10000, 1000);
    linha(os, 1, 5000, 0);
    const int pix = forma(QStringLiteral("PIX"));
    const int boleto = forma(QStringLiteral("BOLETO"));
    const int dinheiro = forma(QStringLiteral("DINHEIRO"));
    const int cartao = forma(QStringLiteral("CARTÃO"));
    parcela(os, 10000, 10000, QDate(2024, 3, 6), pix);
    parcela(os, 5000, 5000, QDate(), boleto);
    parcela(os, 3000, 3000, QDate(2024, 3, 7), dinheiro);
    parcela(os, 7000, 7000, QDate(2024, 3, 6), cartao, true);
    parcela(os, 2000, 0, QDate(), pix);

    // Lines 2 x 100,00 - 10,00 + 50,00; launched and paid leave the deleted instalment out, and
    // paid the one without a payment date.
    EXPECT_EQ(valores(os), QStringLiteral("10 24000 20000 1000 2000 500 13000"));
    EXPECT_EQ(valores(vazia), QStringLiteral("11 0 0 0 0 0 0"));

    // Each method once, by name; the deleted instalment's method is not there.
    EXPECT_EQ(formas(os).toString(), QStringLiteral("BOLETO, DINHEIRO, PIX"));
    EXPECT_TRUE(exq::db::isNull(formas(vazia)));
    // Read per row of a list, each order gets its own.
    parcela(vazia, 100, 0, QDate(), cartao);
    exq::db::Query q(db(), QStringLiteral("SELECT O.cdOS, %1(O.idOS) FROM funOS O ORDER BY O.cdOS")
                               .arg(QLatin1String(so::kFnFormaPagamentoOS)));
    QStringList lidas;
    while (q.next())
        lidas << q.value(0).toString() + u' ' + q.value(1).toString();
    EXPECT_EQ(lidas, (QStringList{QStringLiteral("10 BOLETO, DINHEIRO, PIX"), QStringLiteral("11 CARTÃO")}));
    // The correlated sub-select a list of many orders reads gives the same.
    exq::db::Query lista(db(), QStringLiteral("SELECT O.cdOS, %1 FROM funOS O ORDER BY O.cdOS")
                                   .arg(so::FormasDePagamentoDaOS(db().engine(), QStringLiteral("O.idOS"))));
    QStringList daLista;
    while (lista.next())
        daLista << lista.value(0).toString() + u' ' + lista.value(1).toString();
    EXPECT_EQ(daLista, lidas);
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(ValoresDaOrdem);
