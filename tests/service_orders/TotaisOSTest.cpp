// The totals of an order's components on exact centavos, a donation's zeros and the halves of the
// second component that costs half the first one.
#include "service_orders/TotaisOS.h"
#include "tests/support/CaseValues.h"

#include <gtest/gtest.h>

namespace {

using exq::Money;
namespace so = exq::service_orders;

using exq::test::R;

// Checks the order arithmetic on exact centavos, with no database. A table of inputs goes through
// CalculaTotais, then a donation does, where the same kind of input must give zeros. The remaining
// tests pin the rounding of halves, the written format and the value of a single line.
TEST(TotaisOS, LinesAreQuantityTimesValueLessTheirDiscountAndTheTotalHasNoFloor)
{
    struct Caso {
        const char* nome;
        so::EntradaDeTotais entrada;
        Money subTotal, total;
    };
    // A line's own discount is already off the subtotal, while credits and the order's discount
    // only lower the total. In the third case 500000 - 2500 gives 497500, and taking off 190051
    // leaves 307449.
    const Caso casos[] = {
        {"no lines", {}, R(0), R(0)},
        {"quantities above one",
         {{{3, R(1999), R(0)}, {2, R(10050), R(1000)}}},
         R(3 * 1999 + 2 * 10050 - 1000),
         R(3 * 1999 + 2 * 10050 - 1000)},
        {"credits and discount come off",
         {.linhas = {{1, R(500000), R(2500)}},
          .vlCredito = R(150050),
          .vlCreditoTaxaDoExequorio = R(30000),
          .vlDesconto = R(10001)},
         R(497500),
         R(497500 - 150050 - 30000 - 10001)},
        {"credit above the lines: negative", {.linhas = {{1, R(1000), R(0)}}, .vlCredito = R(5000)}, R(1000), R(-4000)},
        {"a discount above the line", {{{1, R(1000), R(1500)}}}, R(-500), R(-500)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const so::TotaisOS t = so::CalculaTotais(c.entrada);
        EXPECT_EQ(t.vlSubTotal, c.subTotal);
        EXPECT_EQ(t.vlTotal, c.total);
        EXPECT_EQ(t.valorTotalOS, c.total);
        // The deductions must come back as they were given, even when they exceed the lines.
        EXPECT_EQ(t.vlCredito, c.entrada.vlCredito);
        EXPECT_EQ(t.vlCreditoTaxaDoExequorio, c.entrada.vlCreditoTaxaDoExequorio);
        EXPECT_EQ(t.vlDesconto, c.entrada.vlDesconto);
    }
}

TEST(TotaisOS, ADonationShowsEveryTotalAsZero)
{
    // Without the donation flag these amounts would give a subtotal of 19500 and a total of 18900,
    // so the zeros can only come from the flag.
    const so::TotaisOS t = so::CalculaTotais({.linhas = {{2, R(10000), R(500)}},
                                              .vlCredito = R(100),
                                              .vlCreditoTaxaDoExequorio = R(200),
                                              .vlDesconto = R(300),
                                              .doacao = true});
    for (Money m : {t.vlSubTotal, t.vlCredito, t.vlCreditoTaxaDoExequorio, t.vlDesconto, t.vlTotal, t.valorTotalOS})
        EXPECT_EQ(m, R(0));
}

TEST(TotaisOS, HalvesRoundAwayFromZeroAndTheOtherHalfMakesUpTheWhole)
{
    // Half of 10001 is 5000.5, which becomes 5001 and leaves 5000 for the other part; -10001 gives
    // -5001. A single centavo goes whole to the first half.
    const qint64 casos[][2] = {{10001, 5001}, {10000, 5000}, {1, 1}, {0, 0}, {-10001, -5001}, {99999, 50000}};
    for (const auto& c : casos) {
        const Money metade = so::Metade(R(c[0]));
        EXPECT_EQ(metade, R(c[1])) << c[0];
        EXPECT_EQ(metade + (R(c[0]) - metade), R(c[0]));
    }
}

TEST(TotaisOS, AmountsAreWrittenInTheProgramsMoneyFormat)
{
    EXPECT_EQ(so::TextoDeValor(R(123456)), QStringLiteral("1.234,56"));
    EXPECT_EQ(so::TextoDeValor(R(-50)), QStringLiteral("-0,50"));
    EXPECT_EQ(so::TextoDeValor(R(0)), QStringLiteral("0,00"));
    // The discount comes off once per line: 3 x 1001 - 3 = 3000. Taken per unit it would give
    // 2994.
    EXPECT_EQ(so::ValorDaLinha(3, R(1001), R(3)), R(3000));
}

} // namespace
