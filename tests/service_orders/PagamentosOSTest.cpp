// fnPagamentosOS: the payments of an order as its contracts print them, the same text on
// both engines.
#include "platform/db/SqlValue.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"

namespace {

class PagamentosOS : public exq::test::DbTest {
protected:
    // An instalment takes two rows: the invoice, then the link that ties it to the order and
    // carries the payment method. The invoice goes first because the link needs its key. The
    // amount is in cents, so 123456 is printed as R$ 1.234,56, and an idForma of 0 stores no
    // method.
    int parcela(int idOS, const QString& referencia, const QDate& vencimento, qint64 centavos, int idForma,
                bool excluida = false)
    {
        const int idFatura =
            db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura, "
                                       "flExcluida) VALUES (:r, :v, :vl, 4, :ex) RETURNING idFatura"),
                        {{":r", referencia}, {":v", vencimento}, {":vl", centavos}, {":ex", excluida ? 1 : 0}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :fp)"),
                  {{":f", idFatura}, {":o", idOS}, {":fp", idForma > 0 ? QVariant(idForma) : QVariant()}});
        return idFatura;
    }
    int forma(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES (:n) "
                                   "RETURNING idFormaPagamento"),
                    {{":n", nome}})
            .toInt();
    }
};

TEST_P(PagamentosOS, OneLinePerInstalmentNotDeletedByDueDate)
{
    exq::test::OSRows r(db());
    // No persons, branch or contract are given, so those references are NULL; the payments are
    // listed without them.
    const int os = r.ordem({.cdOS = 10, .dtOS = QDateTime(QDate(2024, 1, 5), QTime(9, 0))});
    const int outra = r.ordem({.cdOS = 11, .dtOS = QDateTime(QDate(2024, 1, 5), QTime(9, 0))});
    const int boleto = forma(QStringLiteral("BOLETO"));
    const int pix = forma(QStringLiteral("PIX"));
    // Added with March before January, so that the expected order can only come from the due date.
    parcela(os, QStringLiteral("03/2024"), QDate(2024, 3, 10), 123456, boleto);
    parcela(os, QStringLiteral("01/2024"), QDate(2024, 1, 10), 5000, pix);
    parcela(os, QStringLiteral("02/2024"), QDate(2024, 2, 10), 9900, boleto, true);
    // Shares its reference and due date with the deleted instalment above, so the single February
    // line must be this one. It also covers an amount under one real and a missing method, which
    // leaves the line ending in its separator.
    parcela(os, QStringLiteral("02/2024"), QDate(2024, 2, 10), 1, 0);
    parcela(outra, QStringLiteral("01/2024"), QDate(2024, 1, 10), 777, pix);

    EXPECT_EQ(db().scalar(QStringLiteral("SELECT fnPagamentosOS(:os)"), {{":os", os}}).toString(),
              QStringLiteral("01/2024 - 10/01/2024 - R$ 50,00 - PIX\n"
                             "02/2024 - 10/02/2024 - R$ 0,01 - \n"
                             "03/2024 - 10/03/2024 - R$ 1.234,56 - BOLETO"));
    // Read per row of a list of orders, each gets its own.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT fnPagamentosOS(O.idOS) FROM funOS O WHERE O.cdOS = 11")).toString(),
              QStringLiteral("01/2024 - 10/01/2024 - R$ 7,77 - PIX"));
    // An order without instalments gives NULL, not an empty text.
    const int semParcelas = r.ordem({.cdOS = 12, .dtOS = QDateTime(QDate(2024, 1, 5), QTime(9, 0))});
    EXPECT_TRUE(exq::db::isNull(db().scalar(QStringLiteral("SELECT fnPagamentosOS(:os)"), {{":os", semParcelas}})));
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(PagamentosOS);
