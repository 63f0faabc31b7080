// vwfunVenda_Valores on both engines: a sale's total beside what its instalments launched and
// paid, with and without an order.
#include "platform/db/Query.h"
#include "sales/Public.h"
#include "tests/sales/VendaFixture.h"

namespace {

// Writes instalments straight into the tables and reads the view's row back as one string, so a
// single comparison covers the amounts and the order together.
class ValoresVenda : public VendaTest {
protected:
    // The view reaches an instalment through its link row, so both are inserted. An invalid date
    // is stored as NULL, giving an amount paid without a payment date.
    void parcela(qint64 idVenda, qint64 valor, qint64 pago, const QDate& pagoEm, bool excluida = false)
    {
        const int idFatura =
            db().scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, vlPago, dtPago, idTipoFatura, flExcluida) "
                                       "VALUES (:vl, :pago, :dt, 7, :ex) RETURNING idFatura"),
                        {{":vl", valor},
                         {":pago", pago},
                         {":dt", pagoEm.isValid() ? QVariant(pagoEm) : QVariant()},
                         {":ex", excluida ? 1 : 0}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                  {{":v", idVenda}, {":f", idFatura}});
    }
    // "vlVenda VlLancado vlPago idOS" of the sale.
    QString valores(qint64 idVenda)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT vlVenda, VlLancado, vlPago, idOS, idFilialVende FROM %1 "
                                        "WHERE idVenda = :v")
                             .arg(QLatin1String(exq::sales::kVwFunVenda_Valores)),
                         {{":v", idVenda}});
        if (!q.next())
            return {};
        // The order's key differs between runs, so its presence is printed as "OS" and its absence
        // as "-". A sale that the view does not return gives an empty string.
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.value(0).toLongLong())
            .arg(q.value(1).toLongLong())
            .arg(q.value(2).toLongLong())
            .arg(q.isNull(QStringLiteral("idOS")) ? QStringLiteral("-") : QStringLiteral("OS"));
    }
};

TEST_P(ValoresVenda, TheSaleTotalBesideItsInstalmentsLaunchedAndPaid)
{
    const int cliente = linhas().pessoa(QStringLiteral("Bruno"));
    const int urna = componente(QStringLiteral("Urna"), 100000);
    const int os = linhas().ordem({.cdOS = 7, .dtOS = QDateTime(QDate(2026, 3, 5), QTime(8, 0))});
    const qint64 daOrdem = venda(cliente, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), 0, 0, os);
    const qint64 avulsa = venda(cliente);
    // 2 × 10000 - 3000 = 17000, the total expected below.
    ASSERT_EQ(linhaVenda(daOrdem, urna, 2, 10000, 3000).retorno, 1);
    ASSERT_EQ(linhaVenda(avulsa, urna, 1, 5000).retorno, 1);
    // Paid, open with a paid amount but no date, deleted.
    parcela(daOrdem, 10000, 10000, QDate(2026, 3, 6));
    parcela(daOrdem, 7000, 7000, QDate());
    parcela(daOrdem, 9000, 9000, QDate(2026, 3, 6), true);

    // Launched is 10000 + 7000, with the deleted 9000 left out. Paid is 10000, since the 7000 has
    // no payment date.
    EXPECT_EQ(valores(daOrdem), QStringLiteral("17000 17000 10000 OS"));
    // A sale with no instalments keeps its row in the view, and both sums read 0.
    EXPECT_EQ(valores(avulsa), QStringLiteral("5000 0 0 -"));
}

EXQ_INSTANTIATE_DB_TEST(ValoresVenda);

} // namespace
