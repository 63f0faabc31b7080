// The orders and sales as the financial reports read them: each row's keys and the figures of
// its live instalments (deleted ones left out, paid ones counted apart), on both engines.
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "reports_finance/Public.h"
#include "tests/reports_finance/InadimplenciaFixture.h"

namespace {

// Checks the order and sale views by writing invoices to the tables and reading back what each
// view reports. Orders and their instalments come from the inherited fixture, while sales are
// built here by `venda` and `parcelaDeVenda`. `figuras` folds the two counts and two sums of a row
// into one string, so a single comparison covers all four. The other checks read a view row
// directly, for the keys it carries.
class VistasFinanceiras : public exq::test::InadimplenciaFixture {
protected:
    // "qtParcelas qtPagas vlParcelas vlPagas" of one row of a view.
    QString figuras(const char* vista, const char* chave, qint64 valor)
    {
        // The view and key column are spliced into the text because SQL placeholders can bind
        // values but not identifiers; pass fixed names here, as the tests do.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT qtParcelas, qtPagas, vlParcelas, vlPagas FROM %1 WHERE %2 = :k")
                             .arg(QLatin1String(vista), QLatin1String(chave)),
                         {{":k", valor}});
        // A row missing from the view gives its own text, so it can't be mistaken for a row of
        // zeros, "0 0 0 0".
        if (!q.next())
            return QStringLiteral("no row");
        // Amounts are in cents: 7000 stands for 70,00.
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.integer(QStringLiteral("qtParcelas")))
            .arg(q.integer(QStringLiteral("qtPagas")))
            .arg(q.value(QStringLiteral("vlParcelas")).toLongLong())
            .arg(q.value(QStringLiteral("vlPagas")).toLongLong());
    }

    // The sale is tied to order 5001 and starts without instalments, so its figures depend on what
    // the test adds afterwards.
    qint64 venda(const QString& codigo)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende, idUsuarioVende, idOS)"
                                   " VALUES (:c, :d, :f, :u, :o) RETURNING idVenda"),
                    {{":c", codigo},
                     {":d", QDateTime(QDate(2024, 2, 1), QTime(9, 0))},
                     {":f", filial.value(QStringLiteral("CENTRO"))},
                     {":u", admin},
                     {":o", os5001}})
            .toLongLong();
    }

    // A paid instalment is settled 50 cents below its face value, so a view that summed `vlFatura`
    // as the paid amount would be caught: 10000 must show as 9950. An open one has both payment
    // date and paid amount null.
    void parcelaDeVenda(qint64 idVenda, qint64 centavos, bool paga, bool excluida)
    {
        const int f = id(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, dtPago, vlPago, idTipoFatura,"
                                        " flExcluida) VALUES (:v, :vl, :pg, :vp, 7, :ex) RETURNING idFatura"),
                         {{":v", QDate(2024, 3, 1)},
                          {":vl", QVariant::fromValue(exq::Money::fromCents(centavos))},
                          {":pg", paga ? QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 0))) : QVariant()},
                          {":vp", paga ? QVariant::fromValue(exq::Money::fromCents(centavos - 50)) : QVariant()},
                          {":ex", excluida ? 1 : 0}});
        // The invoice carries no reference to the sale; this link row, which needs the new
        // invoice's id, is what makes it an instalment of that sale.
        db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                  {{":v", idVenda}, {":f", f}});
    }
};

TEST_P(VistasFinanceiras, AnOrderCountsItsLiveInstalmentsAndWhatWasPaid)
{
    // 5001: eight open and one paid (70,00) are live; the deleted one is not.
    EXPECT_EQ(figuras(exq::reports_finance::kVwOS, "idOS", os5001), QStringLiteral("9 1 87000 7000"));
    // Agreement instalments are the order's too.
    EXPECT_EQ(figuras(exq::reports_finance::kVwOS, "idOS", os5002), QStringLiteral("3 0 13000 0"));
    // An order without instalments has zeros, not Nulls.
    const int vazia = id(QStringLiteral("INSERT INTO funOS (cdOS, idStatusOS) VALUES (9999, 1) RETURNING idOS"));
    // The order must still have a row in the view although no invoice joins to it.
    EXPECT_EQ(figuras(exq::reports_finance::kVwOS, "idOS", vazia), QStringLiteral("0 0 0 0"));

    // Paying and deleting move the figures at once.
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :p, vlPago = vlFatura WHERE idFatura IN"
                             " (SELECT idFatura FROM funFaturaOS WHERE idOS = :o) AND dtVencimento = :v"),
              {{":p", QDateTime(QDate(2024, 6, 1), QTime(9, 0))}, {":o", os5002}, {":v", QDate(2024, 3, 17)}});
    // Both updates pick an instalment by its due date, so the dates have to match those the
    // fixture gives order 5002.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura IN"
                             " (SELECT idFatura FROM funFaturaOS WHERE idOS = :o) AND dtVencimento = :v"),
              {{":o", os5002}, {":v", QDate(2024, 6, 16)}});
    // From three instalments totalling 13000, deleting one of 5000 leaves two worth 8000, and the
    // one paid in full contributes the 3000.
    EXPECT_EQ(figuras(exq::reports_finance::kVwOS, "idOS", os5002), QStringLiteral("2 1 8000 3000"));
}

TEST_P(VistasFinanceiras, AnOrderRowCarriesTheKeysTheReportsRead)
{
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM vwOS WHERE idOS = :o"), {{":o", os5003}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("cdOS")), 5003);
    // The destination and registering branches differ in this order, so a view that swapped the
    // two columns would fail.
    EXPECT_EQ(q.integer(QStringLiteral("idFilialDestino")), filial.value(QStringLiteral("SUL")));
    EXPECT_EQ(q.integer(QStringLiteral("idFilialCadastro")), filial.value(QStringLiteral("CENTRO")));
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioCadastro")), admin);
    EXPECT_EQ(q.integer(QStringLiteral("idPessoaSolicitante")), joao);
    EXPECT_EQ(q.text(QStringLiteral("nnEnderecoSolicitante")), QStringLiteral("12"));
    EXPECT_EQ(q.text(QStringLiteral("dsComplementoEndereco")), QStringLiteral("FUNDOS"));
    EXPECT_EQ(q.integer(QStringLiteral("idStatusOs")), 1);
    EXPECT_EQ(q.integer(QStringLiteral("idTipoOs")), 1);
    EXPECT_EQ(q.integer(QStringLiteral("flAtendimentoPorTelefone")), 0);
    EXPECT_EQ(q.date(QStringLiteral("dtOS")), QDate(2023, 10, 1));
    // Order 5003 has no contract and must keep a Null key; order 5001 below covers the filled case
    // by joining the key to its contract.
    EXPECT_TRUE(q.isNull(QStringLiteral("idContrato")));
    // Just the presence of these keys is checked, and the column name is printed on failure
    // because the loop shares one assertion.
    for (const char* coluna : {"idPessoaFalecida", "idLogradouroSolicitante"})
        EXPECT_FALSE(q.isNull(QString::fromLatin1(coluna))) << coluna;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT C.cdContrato FROM vwOS O JOIN cntContrato C ON C.idContrato = "
                                         "O.idContrato WHERE O.idOS = :o"),
                          {{":o", os5001}})
                  .toString(),
              QStringLiteral("C-1"));
}

TEST_P(VistasFinanceiras, ASaleCountsItsLiveInstalmentsAndWhatWasPaid)
{
    const qint64 v = venda(QStringLiteral("777"));
    parcelaDeVenda(v, 10000, true, false);
    parcelaDeVenda(v, 20000, false, false);
    // This instalment is both paid and deleted, so counting it would disturb all four figures: "3
    // 2 70000 49900" instead of "2 1 30000 9950".
    parcelaDeVenda(v, 40000, true, true);
    EXPECT_EQ(figuras(exq::reports_finance::kVwVenda, "idVenda", v), QStringLiteral("2 1 30000 9950"));
    const qint64 semParcelas = venda(QStringLiteral("778"));
    EXPECT_EQ(figuras(exq::reports_finance::kVwVenda, "idVenda", semParcelas), QStringLiteral("0 0 0 0"));

    exq::db::Query q(db(), QStringLiteral("SELECT * FROM vwVenda WHERE idVenda = :v"), {{":v", v}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("cdVenda")), QStringLiteral("777"));
    EXPECT_EQ(q.integer(QStringLiteral("idFilialVende")), filial.value(QStringLiteral("CENTRO")));
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioVende")), admin);
    EXPECT_EQ(q.integer(QStringLiteral("idOS")), os5001);
    // The sale was stored at 09:00, but the comparison is on the day alone.
    EXPECT_EQ(q.date(QStringLiteral("dtVenda")), QDate(2024, 2, 1));
}

// The `TEST_P` bodies above run through this instantiation, which supplies their parameter.
EXQ_INSTANTIATE_DB_TEST(VistasFinanceiras);

} // namespace
