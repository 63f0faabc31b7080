// The arithmetic of a service order's payment plan: the splits offered per method, the boleto
// limits, the dated instalments and their re-dating.
#include "contracts/PlanoDePagamento.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace exq::contracts;
using exq::Money;

namespace {

// Inputs and expected amounts both pass through this conversion, so the tests compare Money with
// Money and not raw doubles.
Money reais(double valor)
{
    return Money::fromDouble(valor);
}
// Takes day first, like the dd/MM/yyyy texts the tests expect; QDate itself wants the year first.
QDate dia(int d, int m, int a)
{
    return QDate(a, m, d);
}

// The id 7 is what the row tests look for in idFormaPagamento. The last field is the flag that
// comes back on the rows as flExigeCPF.
FormaDePagamentoDoPlano cartao(int maximo)
{
    return {7, QStringLiteral("CARTÃO"), maximo, false};
}
// Its own largest count is 1, so a boleto offered in more instalments got that count from the
// LimitesDeBoleto passed alongside, not from this field.
FormaDePagamentoDoPlano boleto(const QString& nome = QStringLiteral("BOLETO BANCÁRIO"))
{
    return {9, nome, 1, true};
}

// Adds whole centavos as 64-bit integers, so the comparison with the total is exact, with no
// rounding that could hide a lost centavo.
std::int64_t soma(const QList<TParcela>& parcelas)
{
    std::int64_t total = 0;
    for (const TParcela& p : parcelas)
        total += p.vlParcela.cents();
    return total;
}

// Turns the due dates into texts so that one comparison covers the whole schedule, including its
// length and order.
QStringList datas(const QList<TParcela>& parcelas)
{
    QStringList texto;
    for (const TParcela& p : parcelas)
        texto << p.dtVencimento.toString(QStringLiteral("dd/MM/yyyy"));
    return texto;
}

} // namespace

TEST(PlanoDePagamento, RowsSplitTheBalanceAfterTheDownPaymentTruncatedToTheCentavo)
{
    struct Caso {
        double total, entrada;
        int maximo;
        // Its size is also the number of rows expected, so it must hold as many amounts as maximo.
        std::vector<double> parcelas; // the instalment of 1x, 2x, ...
    };
    // The case that tells truncation from rounding is 4,35 in two: 435 / 2 = 217.5 centavos,
    // expected as 2,17 where rounding would give 2,18. 100,00 in three gives 33,33 either way.
    const Caso casos[] = {
        {1000.00, 100.00, 3, {900.00, 450.00, 300.00}},
        {100.00, 0.00, 3, {100.00, 50.00, 33.33}},
        {4.35, 0.00, 2, {4.35, 2.17}},   // 4,35 in one stays 4,35
        {10.00, 10.00, 2, {0.00, 0.00}}, // all paid down
        {0.00, 0.00, 1, {0.00}},
    };
    for (const Caso& c : casos) {
        const QList<LinhaDoPlano> linhas = CalculaPlano({cartao(c.maximo)}, reais(c.total), reais(c.entrada), {});
        // An ASSERT, because the loop below indexes c.parcelas by row and would run past its end
        // if there were more rows than amounts.
        ASSERT_EQ(linhas.size(), static_cast<qsizetype>(c.parcelas.size())) << c.total;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            // Row i stands for i + 1 instalments. The down payment and the total are repeated
            // unchanged on each row; only the count and the instalment amount vary.
            EXPECT_EQ(linhas[i].qtParcelas, i + 1);
            EXPECT_EQ(linhas[i].vlParcela, reais(c.parcelas[static_cast<size_t>(i)])) << c.total << " " << i + 1 << "x";
            EXPECT_EQ(linhas[i].vlEntrada, reais(c.entrada));
            EXPECT_EQ(linhas[i].vlTotal, reais(c.total));
            EXPECT_EQ(linhas[i].idFormaPagamento, 7);
        }
    }
}

TEST(PlanoDePagamento, MethodsFollowOneAnotherInTheOrderGiven)
{
    const QList<LinhaDoPlano> linhas =
        CalculaPlano({cartao(2), {3, QStringLiteral("PIX"), 1, true}}, reais(90), Money(), {});
    // The card with a largest count of 2 gives two rows, 1x and 2x, and PIX gives one, so index 1
    // is the card's 2x and index 2 is PIX.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].nmFormaPagamento, QStringLiteral("CARTÃO"));
    EXPECT_EQ(linhas[1].qtParcelas, 2);
    EXPECT_EQ(linhas[2].nmFormaPagamento, QStringLiteral("PIX"));
    EXPECT_TRUE(linhas[2].flExigeCPF);
}

TEST(PlanoDePagamento, InstalmentsAddUpToTheTotalForEveryCount)
{
    for (double total : {0.01, 4.35, 100.00, 333.33, 1000.01, 1234.56, 99999.99})
        for (double entrada : {0.0, 0.01, 1.00})
            for (int n = 1; n <= 12; ++n) {
                // Leaves out down payments above the total, such as 1,00 on 0,01. One equal to the
                // total stays in, and the instalments then share a balance of zero.
                if (reais(entrada) > reais(total))
                    continue;
                // The row's own instalment amount is left at zero here, and the parcels must still
                // add up to the total.
                const LinhaDoPlano linha{1,    QStringLiteral("CARTÃO"), reais(entrada), n, exq::Money(), reais(total),
                                         false};
                const QList<TParcela> parcelas = MontaParcelas(linha, dia(10, 3, 2025), 2);
                EXPECT_EQ(soma(parcelas), reais(total).cents()) << total << " " << entrada << " " << n;
                // Equal instalments but the first after the down payment, which takes the lost centavos.
                const qsizetype primeira = entrada > 0 ? 1 : 0;
                // With a down payment, index 0 is that payment, 1 the first instalment and 2 the
                // first ordinary one. The ordinary one is the yardstick, so the comparison starts
                // one place after it.
                for (qsizetype k = primeira + 2; k < parcelas.size(); ++k)
                    EXPECT_EQ(parcelas[k].vlParcela, parcelas[primeira + 1].vlParcela);
                // With a single instalment there is no second one to compare with, and reading it
                // would go past the end of the list.
                if (parcelas.size() > primeira + 1) {
                    EXPECT_GE(parcelas[primeira].vlParcela, parcelas[primeira + 1].vlParcela);
                }
            }
}

// The count offered is the largest one within the limit whose truncated instalment reaches the
// minimum, and it does not fall below 1.
TEST(PlanoDePagamento, BoletoCountDropsWhileTheInstalmentIsBelowTheMinimum)
{
    struct Caso {
        double saldo, minimo;
        int maximo;
        int oferecidas;
    };
    // The last case traced: 100/12 down to 100/3 = 33,33 are all below 33,34, and 100/2 = 50,00 is
    // not, so 2 are offered. With 400,00, a minimum of 10,00 and a limit of 3, the limit decides,
    // since 400/3 = 133,33 is well above the minimum.
    const Caso casos[] = {
        {400.00, 50.00, 12, 8}, // 400/8 = 50,00 is not below; 400/9 = 44,44 is
        {400.00, 0.00, 12, 12}, // no minimum
        {30.00, 50.00, 12, 1},  // a minimum above the whole balance still offers 1x
        {400.00, 50.00, 0, 1},  // a limit of 0 still offers one boleto
        {400.00, 50.00, -3, 1}, {400.00, 10.00, 3, 3}, {100.00, 33.34, 12, 2}, // 100/3 = 33,33 truncated is below 33,34
    };
    for (const Caso& c : casos) {
        const LimitesDeBoleto limites{reais(c.minimo), c.maximo};
        EXPECT_EQ(QtdParcelasOferecidas(boleto(), reais(c.saldo), limites), c.oferecidas)
            << c.saldo << " min " << c.minimo << " max " << c.maximo;
        // The plan must offer as many rows as the count function says. The down payment is zero,
        // so the balance equals the total passed here.
        EXPECT_EQ(CalculaPlano({boleto()}, reais(c.saldo), Money(), limites).size(), c.oferecidas);
    }
    // Other methods keep their own largest count whatever the limits.
    EXPECT_EQ(QtdParcelasOferecidas(cartao(10), reais(30), {reais(50), 2}), 10);
}

TEST(PlanoDePagamento, LimitsApplyToEveryMethodNamedBoletoInAnyCase)
{
    // 1000/4 = 250,00 is far above the minimum, so the count of 4 comes from the limit alone, in
    // place of the method's own 10.
    const LimitesDeBoleto limites{reais(50), 4};
    for (const QString& nome : {QStringLiteral("BOLETO"), QStringLiteral("Boleto Itaú"), QStringLiteral("boleto PIX")})
        EXPECT_EQ(QtdParcelasOferecidas({1, nome, 10, false}, reais(1000), limites), 4) << nome.toStdString();
    // The counter-case: with the same numbers, a name without the word boleto keeps its own 10.
    EXPECT_EQ(QtdParcelasOferecidas({1, QStringLiteral("CARNÊ"), 10, false}, reais(1000), limites), 10);
}

TEST(PlanoDePagamento, DownPaymentMustLieBetweenZeroAndTheTotal)
{
    // Both ends of the range are accepted, and a single centavo beyond either end is refused.
    EXPECT_TRUE(EntradaValida(reais(100), Money()));
    EXPECT_TRUE(EntradaValida(reais(100), reais(100)));
    EXPECT_FALSE(EntradaValida(reais(100), reais(100.01)));
    EXPECT_FALSE(EntradaValida(reais(100), reais(-0.01)));
}

TEST(PlanoDePagamento, ChosenRowGivesTheDownPaymentInCashOnTheOrderDateThenTheInstalments)
{
    // 100,00 down plus three of 300,00 makes exactly 1000,00, so no centavo is left over and the
    // instalments are all equal.
    const LinhaDoPlano linha{7, QStringLiteral("CARTÃO"), reais(100), 3, reais(300), reais(1000), false};
    // The last argument is the method id given to the down payment: the first parcel expected
    // below carries 2, the others the row's own 7.
    const QList<TParcela> parcelas = MontaParcelas(linha, dia(10, 3, 2025), 2);
    // The down payment takes reference 001, so the instalments start at 002. The first of them
    // falls on the order date too, because a card does not wait a month.
    const QList<TParcela> esperadas = {
        {QStringLiteral("001"), dia(10, 3, 2025), reais(100), true, 2, QStringLiteral("ESPÉCIE")},
        {QStringLiteral("002"), dia(10, 3, 2025), reais(300), false, 7, QStringLiteral("CARTÃO")},
        {QStringLiteral("003"), dia(10, 4, 2025), reais(300), false, 7, QStringLiteral("CARTÃO")},
        {QStringLiteral("004"), dia(10, 5, 2025), reais(300), false, 7, QStringLiteral("CARTÃO")},
    };
    EXPECT_EQ(parcelas, esperadas);

    // Without a down payment the references start at the first instalment; the lost centavos go on it.
    const QList<TParcela> semEntrada =
        MontaParcelas({7, QStringLiteral("CARTÃO"), Money(), 3, reais(33.33), reais(100), false}, dia(10, 3, 2025), 2);
    // Three of 33,33 make 99,99; the missing centavo turns the first into 33,34.
    ASSERT_EQ(semEntrada.size(), 3);
    EXPECT_EQ(semEntrada[0].cdReferencia, QStringLiteral("001"));
    EXPECT_FALSE(semEntrada[0].flEntrada);
    EXPECT_EQ(semEntrada[0].vlParcela, reais(33.34));
    EXPECT_EQ(semEntrada[1].vlParcela, reais(33.33));
    EXPECT_EQ(semEntrada[2].vlParcela, reais(33.33));
}

TEST(PlanoDePagamento, BoletoDueDatesStartAMonthAfterTheOrderCountedFromTheFirst)
{
    const LinhaDoPlano boletos{9, QStringLiteral("BOLETO BANCÁRIO"), Money(), 4, reais(25), reais(100), true};
    // One month after 31/01 is cut to 28/02, and the later dates are counted from that one. The
    // day therefore stays at 28 and does not return to 31 in March.
    EXPECT_EQ(datas(MontaParcelas(boletos, dia(31, 1, 2025), 2)),
              QStringList({"28/02/2025", "28/03/2025", "28/04/2025", "28/05/2025"}));
    // The first due date asked for on its own must agree with the first date of the schedule
    // above.
    EXPECT_EQ(PrimeiroVencimento(boletos, dia(31, 1, 2025)), dia(28, 2, 2025));

    // Other methods fall due from the order date itself, each month counted from it.
    const LinhaDoPlano cartoes{7, QStringLiteral("CARTÃO"), Money(), 3, reais(10), reais(30), false};
    // Counting each month from 31/01 brings the day back to 31 in March. Adding a month to the
    // previous date would leave it at 28 after February.
    EXPECT_EQ(datas(MontaParcelas(cartoes, dia(31, 1, 2025), 2)),
              QStringList({"31/01/2025", "28/02/2025", "31/03/2025"}));
    EXPECT_EQ(datas(MontaParcelas(cartoes, dia(30, 11, 2024), 2)),
              QStringList({"30/11/2024", "30/12/2024", "30/01/2025"}));
    // A leap year's February.
    EXPECT_EQ(datas(MontaParcelas(boletos, dia(31, 1, 2024), 2)).first(), QStringLiteral("29/02/2024"));
}

TEST(PlanoDePagamento, DefinirRedatesTheInstalmentsAndLeavesTheDownPaymentOnTheOrderDate)
{
    const LinhaDoPlano linha{9, QStringLiteral("BOLETO"), reais(100), 3, reais(300), reais(1000), true};
    const QList<TParcela> parcelas = MontaParcelas(linha, dia(10, 3, 2025), 2);
    // The result goes into a separate list, so the original parcels remain for the comparison
    // below and for the second re-dating.
    const QList<TParcela> redatadas = DefinePrimeiroVencimento(parcelas, dia(15, 5, 2025));
    EXPECT_EQ(datas(redatadas), QStringList({"10/03/2025", "15/05/2025", "15/06/2025", "15/07/2025"}));
    // Only the dates change.
    for (qsizetype i = 0; i < parcelas.size(); ++i) {
        EXPECT_EQ(redatadas[i].vlParcela, parcelas[i].vlParcela);
        EXPECT_EQ(redatadas[i].cdReferencia, parcelas[i].cdReferencia);
    }
    // The new first date is the base for the months after it: a 31 shrinks to 28 in February and
    // comes back in March.
    EXPECT_EQ(datas(DefinePrimeiroVencimento(parcelas, dia(31, 1, 2026))),
              QStringList({"10/03/2025", "31/01/2026", "28/02/2026", "31/03/2026"}));
}

// --- Instalments added one at a time ---

TEST(InstalmentNumbering, DocumentNumberFollowsTheLargestStoredNumber)
{
    struct Caso {
        QString codigo;
        QStringList guardados;
        QString esperado;
    };
    // With no usable stored number, the result is the trimmed order code followed by 001;
    // otherwise it is the largest number plus one. The carry may go past the last three digits:
    // 987654321999 is followed by 987654322000.
    const Caso casos[] = {
        {QStringLiteral("1234"), {}, QStringLiteral("1234001")},
        {QStringLiteral(" 1234 "), {QString(), QStringLiteral("  ")}, QStringLiteral("1234001")},
        {QStringLiteral("1234"), {QStringLiteral("1234001")}, QStringLiteral("1234002")},
        // Compared as numbers, not as texts: "999" is not above "1234001".
        {QStringLiteral("1234"), {QStringLiteral("1234009"), QStringLiteral("999")}, QStringLiteral("1234010")},
        {QStringLiteral("1234"), {QStringLiteral("12340010"), QStringLiteral("1234009")}, QStringLiteral("12340011")},
        // Orders numbered above 2,147,483 give numbers past 32 bits.
        {QStringLiteral("2147484"), {}, QStringLiteral("2147484001")},
        {QStringLiteral("2147484"), {QStringLiteral("2147484001")}, QStringLiteral("2147484002")},
        {QStringLiteral("987654321"), {QStringLiteral("987654321999")}, QStringLiteral("987654322000")},
        // Texts that are no number are left out.
        {QStringLiteral("77"),
         {QStringLiteral("A12"), QStringLiteral("-5"), QStringLiteral("1 2")},
         QStringLiteral("77001")},
        {QStringLiteral("77"), {QStringLiteral("A12"), QStringLiteral(" 77003 ")}, QStringLiteral("77004")},
    };
    // The two functions are tested as a chain: the largest stored number, or the lack of one, is
    // what the next number is built from.
    for (const Caso& c : casos)
        EXPECT_EQ(ProximoNumeroDocumento(c.codigo, MaiorNumeroDocumento(c.guardados)), c.esperado)
            << c.guardados.join(QStringLiteral("|")).toStdString();
}

TEST(InstalmentNumbering, ReferenceIsTheLargestPlusOneInThreeDigits)
{
    struct Caso {
        QStringList referencias;
        QString esperada;
    };
    // Three digits are a minimum width, not a limit: 7 becomes 008, while 999 goes on to 1000. A
    // text such as 03/2025 is no number and counts as if the list were empty.
    const Caso casos[] = {
        {{}, QStringLiteral("001")},
        {{QStringLiteral("001")}, QStringLiteral("002")},
        {{QStringLiteral("003"), QStringLiteral("001")}, QStringLiteral("004")},
        {{QStringLiteral("012")}, QStringLiteral("013")},
        {{QStringLiteral("099")}, QStringLiteral("100")},
        {{QStringLiteral("100")}, QStringLiteral("101")},
        {{QStringLiteral("999")}, QStringLiteral("1000")},
        // The largest as a number: "1000" is above "999".
        {{QStringLiteral("999"), QStringLiteral("1000")}, QStringLiteral("1001")},
        {{QStringLiteral("000")}, QStringLiteral("001")},
        {{QStringLiteral(" 7 ")}, QStringLiteral("008")},
        {{QStringLiteral("03/2025")}, QStringLiteral("001")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ProximaReferencia(c.referencias), c.esperada)
            << c.referencias.join(QStringLiteral("|")).toStdString();
}

TEST(InstalmentNumbering, TickedRowsMustEndAtTheLastRow)
{
    // inicio is the index of the first ticked row, or -1 when none is; salto is true when an
    // unticked row comes after it.
    struct Caso {
        QList<bool> marcadas;
        int inicio;
        bool salto;
    };
    const Caso casos[] = {
        {{}, -1, false},
        {{false, false, false}, -1, false},
        {{false, false, true}, 2, false},
        {{false, true, true}, 1, false},
        {{true, true, true}, 0, false},
        // The last and the third-last: a gap.
        {{false, true, false, true}, 1, true},
        // A middle row alone.
        {{false, true, false}, 1, true},
        {{true, false, false}, 0, true},
        {{true, false, true, true}, 0, true},
    };
    for (const Caso& c : casos) {
        // For {true, false, true, true} the block starts at 0 and row 1 is unticked, so salto is
        // true even though the last row is ticked.
        const BlocoMarcado b = BlocoFinalMarcado(c.marcadas);
        EXPECT_EQ(b.inicio, c.inicio) << c.marcadas.size();
        EXPECT_EQ(b.salto, c.salto) << c.marcadas.size();
    }
}
