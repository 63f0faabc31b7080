// The rules of a debt agreement: the percentage of the order's age, the ceiling, the checks of
// "&Lançar Faturas" in their order and the proposed instalments.
#include "service_orders/AcordoOS.h"
#include "platform/db/MoneySplit.h"

#include <gtest/gtest.h>

using exq::Money;
using exq::service_orders::CampoAcordo;
using exq::service_orders::DescontoAcimaDoTeto;
using exq::service_orders::FaixaDescontoAcordo;
using exq::service_orders::kMsgDescontoAcimaDoTeto;
using exq::service_orders::ParcelasDoAcordo;
using exq::service_orders::PercentualDescontoAcordo;
using exq::service_orders::PropostaAcordo;
using exq::service_orders::RecusaAcordo;
using exq::service_orders::SaldoDoAcordo;
using exq::service_orders::TetoDescontoAcordo;
using exq::service_orders::ValorDaParcelaAcordo;

namespace {

// Takes whole reais with decimals, while Money::fromCents takes centavos: reais(125) and
// fromCents(12500) are the same amount. Percentages are held in Money as well, in hundredths of a
// percent, so 1250 stands for 12,50%.
Money reais(double valor)
{
    return Money::fromDouble(valor);
}

// Periods 0 to 5, each with its own minimum days and percentage.
const QList<FaixaDescontoAcordo> kFaixas = {
    {0, 0, Money::fromCents(500)},     {400, 1, Money::fromCents(1000)},  {800, 2, Money::fromCents(1500)},
    {1200, 3, Money::fromCents(2000)}, {1500, 4, Money::fromCents(2500)}, {2000, 5, Money::fromCents(3000)},
};

// The proposal that passes the checks under default limits, as the first case of the listing test
// confirms. The other cases spoil a copy of it, so a change here can move the refusal they expect.
// The down payment, the discount, the justification and the down payment's date stay at their
// defaults.
PropostaAcordo proposta()
{
    PropostaAcordo p;
    p.flAssociado = true;
    p.vlTotalAberto = reais(1000);
    // The ceiling, not a discount given: vlDesconto is compared with it, 125,00 being within it
    // and 125,01 above.
    p.vlTotalDesconto = reais(125);
    // Three does not divide 1000,00 evenly: the base instalment is 333,33 and one centavo is left
    // over, which the minimum cases 333,33 and 333,34 depend on.
    p.qtParcelas = 3;
    p.dtPrimeiroVencimento = QDate(2027, 1, 10);
    // The two methods have different ids, 15 and 4, so the rows show which one each was given.
    p.formaEntrada = {15, QStringLiteral("DINHEIRO")};
    p.formaParcelas = {4, QStringLiteral("BOLETO BANCÁRIO")};
    p.formaParcelasDeBoleto = true;
    return p;
}

} // namespace

// Each period, the days either side of its minimum, ages beyond the largest period (whatever the
// days), a band left out and an empty table.
TEST(AcordoOS, PercentageByTheOrdersAge)
{
    // Today is passed in as an argument, so the ages below stay the same whatever day the test
    // runs.
    const QDate hoje(2026, 12, 13);
    struct Caso {
        QDate dtOS;
        QList<FaixaDescontoAcordo> faixas;
        qint64 esperado;
        const char* porque;
    };
    // Periods 0, 1 and 3. An order two years old falls in the gap and gets 0, not the 10% of
    // period 1, while 3 is still the largest period and drops its minimum: 13/12/2023 is only 1096
    // days back, under the 1200 asked, and still gets 20%.
    const QList<FaixaDescontoAcordo> semDois = {kFaixas[0], kFaixas[1], kFaixas[3]};
    // Complete years choose the period first, and only then are its minimum days tested. An order
    // that fails them gets 0 and does not fall back to the period below: at 729 days it is in
    // period 1 and gets 10%, while a day later, at 730, it is in period 2, short of 800, and gets
    // nothing.
    const QList<Caso> casos = {
        {hoje, kFaixas, 500, "same day: period 0 with 0 days"},
        {QDate(2025, 12, 13), kFaixas, 0, "1 year, 365 days: below the 400 of period 1"},
        {hoje.addDays(-400), kFaixas, 1000, "1 year, exactly 400 days"},
        {hoje.addDays(-399), kFaixas, 0, "1 year, 399 days"},
        {QDate(2024, 12, 14), kFaixas, 1000, "a day short of 2 years: period 1 (729 days)"},
        {QDate(2024, 12, 13), kFaixas, 0, "2 years, 730 days: below 800"},
        {hoje.addDays(-800), kFaixas, 1500, "2 years, 800 days"},
        {hoje.addDays(-1200), kFaixas, 2000, "3 years, 1200 days"},
        {hoje.addDays(-1199), kFaixas, 0, "3 years, 1199 days"},
        {hoje.addDays(-1500), kFaixas, 2500, "4 years, 1500 days"},
        {QDate(2021, 12, 13), kFaixas, 3000, "5 years, 1826 days: largest period without its 2000 days"},
        {QDate(2001, 1, 1), kFaixas, 3000, "older than the largest period"},
        {QDate(2024, 12, 13), semDois, 0, "a band left out"},
        {QDate(2023, 12, 13), semDois, 2000, "3 is the largest: no days asked"},
        {QDate(2010, 1, 1), {}, 0, "empty table"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PercentualDescontoAcordo(c.faixas, c.dtOS, hoje).cents(), c.esperado) << c.porque;
}

// Open total × percentage, to the centavo, halves to the even centavo.
TEST(AcordoOS, CeilingRoundsHalfToEven)
{
    // Open total and ceiling are in centavos, the percentage in hundredths of a percent, so the
    // exact ceiling is aberto × percentual / 10000 before rounding.
    struct Caso {
        qint64 aberto, percentual, teto;
    };
    // Exact halves go to the even neighbour: 5 at 50% is 2,5 and gives 2, 15 is 7,5 and gives 8,
    // 25 is 12,5 and gives 12. Others go to the nearest: 333 × 3333 / 10000 = 110,9889 gives 111.
    // In the last case the product, 9998999999990001, is past 2^53, where a double no longer holds
    // every integer, though it fits in 64 bits.
    for (const Caso& c : {Caso{100000, 1250, 12500}, Caso{5, 5000, 2}, Caso{15, 5000, 8}, Caso{25, 5000, 12},
                          Caso{333, 3333, 111}, Caso{99999, 1, 10}, Caso{100000, 0, 0}, Caso{123456, 10000, 123456},
                          Caso{1, 5000, 0}, Caso{3, 5000, 2}, Caso{999999999999, 9999, 999899999999}})
        EXPECT_EQ(TetoDescontoAcordo(Money::fromCents(c.aberto), Money::fromCents(c.percentual)).cents(), c.teto)
            << c.aberto << " x " << c.percentual;
    // A discount equal to the ceiling is still within it, and so is zero against a ceiling of
    // zero; one centavo more is above.
    EXPECT_FALSE(DescontoAcimaDoTeto(reais(125), reais(125)));
    EXPECT_TRUE(DescontoAcimaDoTeto(reais(125.01), reais(125)));
    EXPECT_FALSE(DescontoAcimaDoTeto(Money(), Money()));
}

// The checks in their order: each case breaks one rule on a proposal that passes the others,
// or two rules to show which comes first.
TEST(AcordoOS, ChecksOfListingInOrder)
{
    using Ajuste = std::function<void(PropostaAcordo&, exq::contracts::LimitesDeBoleto&)>;
    // ajusta receives both the proposal and the boleto limits, since a rule can be broken from
    // either side. An empty recusa means the proposal is accepted.
    struct Caso {
        const char* porque;
        Ajuste ajusta;
        std::optional<RecusaAcordo> recusa;
    };
    // One text for three situations: the down payment takes the whole total, the discount does, or
    // the balance is too small to split. With 999,99 down, the 0,01 left over three instalments
    // has a base of 0,00, and that is refused although the centavo would fall on the first.
    const QString zero =
        QStringLiteral("Valor da parcela não pode ser ZERO.\n\nQuando o pagamento for em parcela única "
                       "não deverá haver entrada!");
    const QList<Caso> casos = {
        {"passes", [](auto&, auto&) {}, std::nullopt},
        {"a negative down payment", [](auto& p, auto&) { p.vlEntrada = reais(-1); },
         RecusaAcordo{QStringLiteral("O Valor da Entrada não pode ser negativo!"), true, CampoAcordo::ValorEntrada}},
        {"a negative discount", [](auto& p, auto&) { p.vlDesconto = reais(-0.01); },
         RecusaAcordo{QStringLiteral("O Valor Desconto não pode ser negativo!"), true, CampoAcordo::Desconto}},
        {"13 boletos for a member, 12 allowed", [](auto& p, auto&) { p.qtParcelas = 13; },
         RecusaAcordo{QStringLiteral("Quantidade máxima de parcelas para associado é 12!"), true,
                      CampoAcordo::QtParcelas, 12}},
        {"private client, 5 allowed",
         [](auto& p, auto& l) {
             // The number comes from limites and the word for the client from flAssociado, so both
             // are changed: 6 instalments against a maximum of 5.
             p.flAssociado = false;
             p.qtParcelas = 6;
             l.qtMaximaBoletos = 5;
         },
         RecusaAcordo{QStringLiteral("Quantidade máxima de parcelas para particular é 5!"), true,
                      CampoAcordo::QtParcelas, 5}},
        {"a stored 0 sets the count to 0", [](auto&, auto& l) { l.qtMaximaBoletos = 0; },
         RecusaAcordo{QStringLiteral("Quantidade máxima de parcelas para associado é 0!"), true,
                      CampoAcordo::QtParcelas, 0}},
        {"not a boleto method: no maximum",
         [](auto& p, auto&) {
             // Forty is far above the default maximum of 12, and 1000,00 / 40 = 25,00 keeps the
             // zero check out of the way, so only the method's flag explains the acceptance.
             p.qtParcelas = 40;
             p.formaParcelasDeBoleto = false;
         },
         std::nullopt},
        {"the maximum comes before the zero instalment",
         [](auto& p, auto&) {
             // Breaks two rules at once: 13 is over 12, and a down payment of 1000,00 leaves
             // instalments of zero. The refusal expected is the maximum's.
             p.qtParcelas = 13;
             p.vlEntrada = reais(1000);
         },
         RecusaAcordo{QStringLiteral("Quantidade máxima de parcelas para associado é 12!"), true,
                      CampoAcordo::QtParcelas, 12}},
        {"down payment takes everything", [](auto& p, auto&) { p.vlEntrada = reais(1000); },
         RecusaAcordo{zero, true, CampoAcordo::Observacao}},
        {"discount equal to the open total, no down payment",
         [](auto& p, auto&) {
             // The ceiling is raised along with the discount and a justification is given, so that
             // only the zero instalment is left to refuse.
             p.vlDesconto = reais(1000);
             p.vlTotalDesconto = reais(1000);
             p.dsObservacao = QStringLiteral("quitação");
         },
         RecusaAcordo{zero, true, CampoAcordo::Observacao}},
        {"three instalments of 0,00 and a centavo", [](auto& p, auto&) { p.vlEntrada = reais(999.99); },
         RecusaAcordo{zero, true, CampoAcordo::Observacao}},
        {"discount above the ceiling",
         [](auto& p, auto&) {
             // One centavo over the ceiling of 125,00. The justification is filled in, so its
             // absence cannot be what refuses the proposal.
             p.vlDesconto = reais(125.01);
             p.dsObservacao = QStringLiteral("x");
         },
         RecusaAcordo{kMsgDescontoAcimaDoTeto, false, CampoAcordo::Desconto}},
        {"discount at the ceiling without justification", [](auto& p, auto&) { p.vlDesconto = reais(125); },
         RecusaAcordo{QStringLiteral("Informe a justificativa do desconto!"), true, CampoAcordo::Observacao}},
        {"justification of blanks",
         [](auto& p, auto&) {
             // Well under the ceiling, so the text decides: three spaces count as no
             // justification.
             p.vlDesconto = reais(10);
             p.dsObservacao = QStringLiteral("   ");
         },
         RecusaAcordo{QStringLiteral("Informe a justificativa do desconto!"), true, CampoAcordo::Observacao}},
        {"first due date", [](auto& p, auto&) { p.dtPrimeiroVencimento = QDate(); },
         RecusaAcordo{QStringLiteral("Vencimento inválido!"), true, CampoAcordo::PrimeiroVencimento}},
        {"down payment without its date", [](auto& p, auto&) { p.vlEntrada = reais(100); },
         RecusaAcordo{QStringLiteral("Data da Entrada inválida!"), true, CampoAcordo::DataEntrada}},
        {"no down payment: its date is not read", [](auto& p, auto&) { p.dtEntrada = QDate(); }, std::nullopt},
        {"member below the minimum", [](auto&, auto& l) { l.vlMinimoBoleto = reais(333.34); },
         RecusaAcordo{QStringLiteral("ERRO: O valor mínimo de boleto para associado é R$ 333,34"), true,
                      CampoAcordo::QtParcelas}},
        {"private client below the minimum",
         [](auto& p, auto& l) {
             // A base instalment of 333,33 against a minimum of 1000,00. The refusal points to the
             // number of instalments, as fewer of them would be larger.
             p.flAssociado = false;
             l.vlMinimoBoleto = reais(1000);
         },
         RecusaAcordo{QStringLiteral("ERRO: O valor mínimo de boleto para particular é R$ 1.000,00"), true,
                      CampoAcordo::QtParcelas}},
        {"the base instalment 333,33 is what the minimum sees",
         [](auto&, auto& l) { l.vlMinimoBoleto = reais(333.33); }, std::nullopt},
        {"a single instalment is never held to the minimum",
         [](auto& p, auto& l) {
             // The single instalment is 1000,00, below the minimum of 5000,00, and is accepted all
             // the same.
             p.qtParcelas = 1;
             l.vlMinimoBoleto = reais(5000);
         },
         std::nullopt},
        {"other methods are not held to the minimum",
         [](auto& p, auto& l) {
             // The base of 333,33 is far below 5000,00; with the flag off the minimum is not
             // applied.
             p.formaParcelasDeBoleto = false;
             l.vlMinimoBoleto = reais(5000);
         },
         std::nullopt},
        {"the down payment's method takes no part",
         [](auto& p, auto& l) {
             // A down payment of 10,00 is under the minimum of 50,00, but the instalments, 990,00
             // / 3 = 330,00, are above it. Its date has to be set, or the date check would refuse
             // the proposal before the point being tested.
             p.vlEntrada = reais(10);
             p.dtEntrada = QDate(2026, 12, 20);
             p.formaEntrada = {4, QStringLiteral("BOLETO")};
             l.vlMinimoBoleto = reais(50);
         },
         std::nullopt},
    };
    for (const Caso& c : casos) {
        // A new proposal and new limits for each case: an adjustment left from the previous one
        // would change what is refused.
        PropostaAcordo p = proposta();
        exq::contracts::LimitesDeBoleto limites;
        c.ajusta(p, limites);
        // The whole refusal is compared, so a right message on the wrong field or with the wrong
        // maximum also fails.
        EXPECT_EQ(ChecaLancamentoAcordo(p, limites), c.recusa) << c.porque;
    }
}

// The instalments add up to the balance exactly for every count to 24, the centavos left over on
// the first; the down payment comes first on its own date and method.
TEST(AcordoOS, RowsAddUpForEveryCount)
{
    for (const Money aberto : {reais(1000), reais(999.99), reais(0.5), reais(12345.67)}) {
        for (int qt = 1; qt <= 24; ++qt) {
            PropostaAcordo p = proposta();
            p.vlTotalAberto = aberto;
            // The total of 0,50 cannot bear a down payment of 100,00, so it goes without one and
            // without discount. That also covers the form with no down payment row.
            p.vlEntrada = aberto > reais(100) ? reais(100) : Money();
            p.dtEntrada = QDate(2026, 12, 20);
            p.vlDesconto = aberto > reais(100) ? reais(7.77) : Money();
            p.qtParcelas = qt;
            const QList<exq::contracts::TParcela> linhas = ParcelasDoAcordo(p);
            const bool comEntrada = p.vlEntrada > Money();
            // The row count is asserted before the rows are read, as the loop starts from where
            // the first instalment should be.
            ASSERT_EQ(linhas.size(), qt + (comEntrada ? 1 : 0));
            Money soma;
            // Starts after the down payment, since the balance already has it taken off: 1000,00 -
            // 100,00 - 7,77 = 892,23. In 24 instalments that is a base of 37,17 with 15 centavos
            // over, making the first one 37,32.
            for (int i = comEntrada ? 1 : 0; i < linhas.size(); ++i) {
                soma += linhas[i].vlParcela;
                EXPECT_EQ(linhas[i].idFormaPagamento, 4);
                EXPECT_GE(linhas[i].vlParcela, ValorDaParcelaAcordo(p));
                // Past the first instalment the value must be exactly the base, so no leftover
                // centavo can be spread over the later rows.
                if (i > (comEntrada ? 1 : 0)) {
                    EXPECT_EQ(linhas[i].vlParcela, ValorDaParcelaAcordo(p));
                }
            }
            EXPECT_EQ(soma, SaldoDoAcordo(p)) << aberto.toString().toStdString() << " / " << qt;
        }
    }
    // 1000,00 with 100,00 down in 7: the first takes the centavo the others lack.
    PropostaAcordo p = proposta();
    p.vlEntrada = reais(100);
    p.dtEntrada = QDate(2026, 12, 20);
    p.qtParcelas = 7;
    const auto linhas = ParcelasDoAcordo(p);
    ASSERT_EQ(linhas.size(), 8);
    EXPECT_TRUE(linhas[0].flEntrada);
    EXPECT_EQ(linhas[0].dtVencimento, QDate(2026, 12, 20));
    EXPECT_EQ(linhas[0].vlParcela, reais(100));
    EXPECT_EQ(linhas[0].idFormaPagamento, 15);
    EXPECT_EQ(linhas[0].nmFormaPagamento, QStringLiteral("DINHEIRO"));
    EXPECT_EQ(linhas[1].vlParcela, reais(128.58));
    EXPECT_EQ(linhas[7].vlParcela, reais(128.57));
    // The base, not the larger first instalment, is the value given for the agreement: 900,00 / 7
    // is 128,57 with one centavo over.
    EXPECT_EQ(ValorDaParcelaAcordo(p), reais(128.57));
}

// Month after month from the first due date, the month's last day when it is shorter, the day
// coming back when the month allows it.
TEST(AcordoOS, RowsFallMonthAfterMonth)
{
    // Without a down payment, the first row is already the first instalment, so the dates listed
    // are those of the instalments alone.
    PropostaAcordo p = proposta();
    p.dtPrimeiroVencimento = QDate(2027, 1, 31);
    p.qtParcelas = 5;
    QList<QDate> datas;
    for (const auto& linha : ParcelasDoAcordo(p))
        datas << linha.dtVencimento;
    // Each date counts from the first due date, not from the row before: stepping on from 28/02
    // would give 28/03, where 31/03 is expected.
    EXPECT_EQ(datas, (QList<QDate>{QDate(2027, 1, 31), QDate(2027, 2, 28), QDate(2027, 3, 31), QDate(2027, 4, 30),
                                   QDate(2027, 5, 31)}));
    // Crosses the year's end into a leap February, which has a day 29, so nothing is shortened
    // here.
    p.dtPrimeiroVencimento = QDate(2027, 12, 29);
    p.qtParcelas = 3;
    datas.clear();
    for (const auto& linha : ParcelasDoAcordo(p))
        datas << linha.dtVencimento;
    EXPECT_EQ(datas, (QList<QDate>{QDate(2027, 12, 29), QDate(2028, 1, 29), QDate(2028, 2, 29)}));
}
