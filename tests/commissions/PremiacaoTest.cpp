// The premium rules on their boundaries, in whole numbers.
#include "commissions/Premiacao.h"

#include <gtest/gtest.h>

namespace {

using exq::Money;
using namespace exq::commissions;

// Keeps amounts in whole cents, so no floating-point value enters the inputs or the expected
// results.
Money centavos(qint64 c)
{
    return Money::fromCents(c);
}

// The text must be a valid rate with a decimal point, because the optional is dereferenced without
// a check.
Taxa taxa(const char* texto)
{
    return *Taxa::doTexto(QString::fromLatin1(texto));
}

TEST(PremiacaoTaxa, ReadFromTheShortestTextOfTheStoredValue)
{
    // A Taxa is a whole number and a count of decimal places: 0.015 is 15 over 10^3. The double
    // nearest to 0.015 is not exact, so the digits must come from its shortest text. Trailing
    // zeros are dropped, as 0.0250 becoming 25 over 10^3 shows, and NaN, a decimal comma or an
    // empty text give no rate.
    EXPECT_EQ(Taxa::doValor(0.015), (Taxa{15, 3}));
    EXPECT_EQ(Taxa::doValor(0.1), (Taxa{1, 1}));
    EXPECT_EQ(Taxa::doValor(0.0), (Taxa{0, 0}));
    EXPECT_EQ(Taxa::doValor(1.0), (Taxa{1, 0}));
    EXPECT_FALSE(Taxa::doValor(std::nan("")));
    EXPECT_EQ(Taxa::doTexto(QStringLiteral("0.0250")), (Taxa{25, 3}));
    EXPECT_FALSE(Taxa::doTexto(QStringLiteral("1,5")));
    EXPECT_FALSE(Taxa::doTexto(QString()));
    // The percentage moves the decimal point two places and keeps no needless zeros: 0.015 gives
    // 1.5, and 1 gives 100.
    EXPECT_EQ(taxa("0.015").percentualComoTexto(), QStringLiteral("1.5"));
    EXPECT_EQ(taxa("0.02").percentualComoTexto(), QStringLiteral("2"));
    EXPECT_EQ(taxa("0.00125").percentualComoTexto(), QStringLiteral("0.125"));
    EXPECT_EQ(taxa("1").percentualComoTexto(), QStringLiteral("100"));
}

TEST(PremiacaoTaxa, OneRoundingHalfAwayFromZero)
{
    struct Caso {
        qint64 valor;
        const char* taxa;
        Parte parte;
        qint64 esperado;
    };
    // An empty Parte counts as the whole. Amount, rate and part are multiplied as one exact
    // fraction and rounded once at the end: 300 cents at 0.015 is 4,5, a third of it is 1,5, and
    // the result is 2. In the last case the part reduces to 1/1, which brings the product back
    // within range.
    const Caso casos[] = {
        {1000, "0.015", {}, 15},                      // 15,00 exact
        {100, "0.005", {}, 1},                        // 0,5 cent: up
        {-100, "0.005", {}, -1},                      // and away from zero below it
        {99, "0.005", {}, 0},                         // 0,495 cent: down
        {300, "0.015", {1, 3}, 2},                    // 4,5 cents / 3 = 1,5: up
        {1000, "0.01", {1, 3}, 3},                    // 3,33...
        {1000, "0.01", {2, 3}, 7},                    // 6,66...
        {1, "0.5", {1, 1}, 1},                        // 0,5 cent
        {123456789012, "0.0125", {7, 9}, 1200274338}, // large amounts stay exact
        // A product past 128 bits that fits once reduced.
        {1000000000000000000, "0.99999999999999999", {9000000000000000000, 9000000000000000000}, 999999999999999990},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(aplica(centavos(c.valor), taxa(c.taxa), c.parte).cents(), c.esperado)
            << c.valor << " x " << c.taxa << " x " << c.parte.parte << "/" << c.parte.base;
}

TEST(PremiacaoAtendente, EachRuleOnItsBoundary)
{
    const RegrasAtendente regras{.diasTolerancia = 30, .avista = taxa("0.02"), .outras = taxa("0.015")};
    const QDate depoisDoCorte{2024, 3, 10};
    const QDate antesDoCorte{2017, 3, 31};
    struct Caso {
        const char* nome;
        ParcelaPaga parcela;
        qint64 esperado;
        const char* regra;
    };
    // Fixes the amount at 100000 cents and the part at the whole, so the expected premium shows
    // which rate applied: 2000 for 2 %, 1500 for 1,5 % and 0 for none.
    auto parcela = [&](std::optional<int> certidao, int atraso, int diasOrdem, QDate pago, int forma,
                       std::optional<int> avista) {
        return ParcelaPaga{certidao, atraso, diasOrdem, pago, forma, avista, centavos(100000), {}};
    };
    // Each limit is tested on both sides. The tolerance includes day 30, and kInicioCorteAtraso is
    // itself under the late rule. Methods 18 and 22 are exempt from it. Cash keeps 2 % up to the
    // tenth day of the order and then falls to 1,5 %, with its own rule text except for method 4.
    // A cash flag other than 0 or 1 earns nothing and gives an empty text.
    const Caso casos[] = {
        {"certificate unset", parcela(std::nullopt, 0, 0, depoisDoCorte, 1, 1), 2000, "FORMA DE PAGAMENTO OK"},
        {"certificate 1", parcela(1, 0, 0, depoisDoCorte, 1, 1), 2000, "FORMA DE PAGAMENTO OK"},
        {"certificate 0", parcela(0, 0, 0, depoisDoCorte, 1, 1), 0, "SEM ANEXO CERTIDÃO"},
        {"certificate 2", parcela(2, 0, 0, depoisDoCorte, 1, 1), 0, "SEM ANEXO CERTIDÃO"},
        {"paid on the last day allowed", parcela(1, 30, 0, depoisDoCorte, 1, 1), 2000, "FORMA DE PAGAMENTO OK"},
        {"one day late", parcela(1, 31, 0, depoisDoCorte, 1, 1), 0, "EXCEDEU PRAZO"},
        {"late on the cut-off day", parcela(1, 31, 0, kInicioCorteAtraso, 1, 0), 0, "EXCEDEU PRAZO"},
        {"late before the cut-off", parcela(1, 31, 0, antesDoCorte, 1, 0), 1500, "FORMA DE PAGAMENTO OK"},
        {"late with method 18", parcela(1, 400, 0, depoisDoCorte, 18, 0), 1500, "FORMA DE PAGAMENTO OK"},
        {"late with method 22", parcela(1, 400, 0, depoisDoCorte, 22, 0), 1500, "FORMA DE PAGAMENTO OK"},
        {"cash on the tenth day", parcela(1, 0, 10, depoisDoCorte, 1, 1), 2000, "FORMA DE PAGAMENTO OK"},
        {"cash on the eleventh day", parcela(1, 0, 11, depoisDoCorte, 1, 1), 1500, "COMISSIONADO 1.5 %"},
        {"cash method 4 late", parcela(1, 0, 11, depoisDoCorte, 4, 1), 1500, "FORMA DE PAGAMENTO OK"},
        {"not cash", parcela(1, 0, 0, depoisDoCorte, 3, 0), 1500, "FORMA DE PAGAMENTO OK"},
        {"cash flag unset", parcela(1, 0, 0, depoisDoCorte, 3, std::nullopt), 0, ""},
        {"unknown cash flag", parcela(1, 0, 0, depoisDoCorte, 3, 2), 0, ""},
    };
    for (const Caso& c : casos) {
        const Premio p = PremioAtendente(c.parcela, regras);
        EXPECT_EQ(p.valor.cents(), c.esperado) << c.nome;
        EXPECT_EQ(p.regra, QString::fromUtf8(c.regra)) << c.nome;
    }
}

TEST(PremiacaoAtendente, ASharedOrderSplitsTheAmountOfTheRule)
{
    const RegrasAtendente regras{.diasTolerancia = 30, .avista = taxa("0.02"), .outras = taxa("0.015")};
    ParcelaPaga p{1, 0, 0, QDate(2024, 3, 10), 3, 0, centavos(100001), {1, 2}};
    // 1000,01 × 1,5 % = 15,00015; half of it 7,500075: 7,50.
    EXPECT_EQ(PremioAtendente(p, regras).valor.cents(), 750);
    // A part of nothing over a base that is not zero gives a premium of 0.
    p.parte = {0, 5};
    EXPECT_EQ(PremioAtendente(p, regras).valor.cents(), 0);
}

TEST(PremiacaoVenda, EachRateByCashAndCeremonialFlag)
{
    // The cases below fix the order of the four rates: cash, not cash, cash with the ceremonial
    // flag, and not cash with it.
    const RegrasVenda regras{taxa("0.01"), taxa("0.02"), taxa("0.03"), taxa("0.04")};
    struct Caso {
        std::optional<int> avista;
        std::optional<int> cerimonial;
        std::optional<Taxa> esperada;
    };
    // An unset ceremonial flag counts as 0, but an unset cash flag gives no rate at all, whatever
    // the ceremonial flag says.
    const Caso casos[] = {
        {1, 1, taxa("0.03")},
        {0, 1, taxa("0.04")},
        {1, 0, taxa("0.01")},
        {1, std::nullopt, taxa("0.01")},
        {0, 0, taxa("0.02")},
        {0, std::nullopt, taxa("0.02")},
        {std::nullopt, 1, std::nullopt},
        {std::nullopt, 0, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TaxaDaVenda(c.avista, c.cerimonial, regras), c.esperada)
            << c.avista.value_or(-1) << " " << c.cerimonial.value_or(-1);
}

TEST(PremiacaoVenda, EachInstalmentReleasesItsPartOfTheWeightedAllowance)
{
    // The second rate, the one in use here, is 1, so each result is the released allowance itself:
    // 10000 × 50000 / 100000 = 5000.
    const RegrasVenda regras{taxa("0.5"), taxa("1"), taxa("0.03"), taxa("0.04")};
    ComponentePago c{centavos(10000), 0, 0, centavos(50000), centavos(100000), {}};
    // 1.000,00 in two instalments of 500,00, a weighted allowance of 100,00: 50,00 each.
    EXPECT_EQ(PremioComponenteVenda(c, regras).cents(), 5000);
    // The attendant's quarter applies to the same product: 5000 / 4 = 1250.
    c.parte = {1, 4};
    EXPECT_EQ(PremioComponenteVenda(c, regras).cents(), 1250);
    // 0,01 of allowance, half of it released by the instalment, at the full rate: 0,5 cent, up.
    c = {centavos(1), 0, 0, centavos(50), centavos(100), {}};
    EXPECT_EQ(PremioComponenteVenda(c, regras).cents(), 1);
    // One cent less paid gives 1 × 49 / 100 = 0,49 cent, just under the half, and rounds to 0.
    c.vlPago = centavos(49);
    EXPECT_EQ(PremioComponenteVenda(c, regras).cents(), 0);
    // A sale invoiced at 0 releases nothing; nor does a component without allowance or rate.
    c = {centavos(10000), 0, 0, centavos(500), Money(), {}};
    // The invoiced total is the divisor, so a zero has to be caught before the division.
    EXPECT_EQ(PremioComponenteVenda(c, regras).cents(), 0);
    c = {std::nullopt, 0, 0, centavos(500), centavos(500), {}};
    EXPECT_EQ(PremioComponenteVenda(c, regras).cents(), 0);
    c = {centavos(10000), 0, std::nullopt, centavos(500), centavos(500), {}};
    // Here the allowance is present but the third value is unset, which leaves no rate to apply.
    EXPECT_EQ(PremioComponenteVenda(c, regras).cents(), 0);
}

TEST(PremiacaoVenda, RuleTextAndCertificate)
{
    // For cash the limit of ten days is inclusive: 10 is accepted and 11 is not. With the flag at
    // 0 or unset the number of days does not matter, as the two cases of 40 show.
    EXPECT_EQ(RegraDaVenda(1, 9), QStringLiteral("FORMA DE PAGAMENTO OK"));
    EXPECT_EQ(RegraDaVenda(1, 10), QStringLiteral("FORMA DE PAGAMENTO OK"));
    EXPECT_EQ(RegraDaVenda(1, 11), QStringLiteral("ERRO NA FORMA DE PAGAMENTO"));
    EXPECT_EQ(RegraDaVenda(0, 40), QStringLiteral("FORMA DE PAGAMENTO OK"));
    EXPECT_EQ(RegraDaVenda(std::nullopt, 40), QStringLiteral("FORMA DE PAGAMENTO OK"));
    // An unset certificate counts as in order, so only an explicit value such as 0 holds the
    // premium back.
    EXPECT_TRUE(CertidaoEmOrdem(std::nullopt));
    EXPECT_TRUE(CertidaoEmOrdem(1));
    EXPECT_FALSE(CertidaoEmOrdem(0));
}

} // namespace
