// The month rules of plan invoices, apart from the database: references, clamped days,
// the first due date and the month steps.
#include "contracts/Referencia.h"
#include "contracts/Vencimentos.h"

#include <gtest/gtest.h>

#include "tests/support/CaseValues.h"
#include "tests/support/QtPrinters.h"

namespace {

using namespace exq::contracts;

using exq::test::d;

// A reference is the text MM/YYYY. The test goes both ways between it and a date, then checks the
// number used to sort references.
TEST(Referencia, ParsesAndFormatsMonths)
{
    // The day is dropped: the 31st gives the same reference as the 1st would.
    EXPECT_EQ(referenciaDoMes(d(31, 3, 2025)), QStringLiteral("03/2025"));
    // Blanks around the text are accepted, and the date that comes back is the first of the month.
    EXPECT_EQ(mesDaReferencia(QStringLiteral(" 03/2025 ")), d(1, 3, 2025));
    // The month needs its leading zero and must lie between 01 and 12, the separator is a slash,
    // and a letter or a trailing character spoils the whole text.
    for (const char* bad : {"", "3/2025", "13/2025", "00/2025", "03-2025", "03/20a5", "001", "03/2025x"})
        EXPECT_FALSE(mesDaReferencia(QString::fromLatin1(bad)).has_value()) << bad;
    // The order is year times 100 plus month, 2025 * 100 + 2. As text, 12/2024 would sort after
    // 02/2025; as numbers 202412 comes first.
    EXPECT_EQ(ordemDoMes(QStringLiteral("02/2025")), 202502);
    // A reference that is no month counts as 0 and so sorts before the real months.
    EXPECT_EQ(ordemDoMes(QStringLiteral("001")), 0);
}

// CorrigirData takes month and year from its second argument and the day from its first, cutting
// the day to the month's length.
TEST(CorrigirData, ClampsTheDayToTheMonth)
{
    struct Caso {
        int dia;
        QDate mes;
        QDate esperado;
    };
    // February is tried in leap and common years. The last two rows show that the day inside the
    // given date plays no part: 10 with 31 December gives 10 December.
    const Caso casos[] = {
        {31, d(1, 2, 2025), d(28, 2, 2025)},    {31, d(1, 2, 2024), d(29, 2, 2024)},
        {30, d(1, 2, 2024), d(29, 2, 2024)},    {29, d(1, 2, 2023), d(28, 2, 2023)},
        {31, d(1, 4, 2025), d(30, 4, 2025)},    {31, d(1, 6, 2025), d(30, 6, 2025)},
        {31, d(1, 9, 2025), d(30, 9, 2025)},    {31, d(1, 11, 2025), d(30, 11, 2025)},
        {31, d(1, 1, 2025), d(31, 1, 2025)},    {30, d(1, 4, 2025), d(30, 4, 2025)},
        {10, d(31, 12, 2025), d(10, 12, 2025)}, {1, d(28, 2, 2025), d(1, 2, 2025)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CorrigirData(c.dia, c.mes), c.esperado) << c.dia << " " << c.mes.toString().toStdString();
    // Days outside 1 to 31 are refused with an exception, not cut to fit.
    EXPECT_THROW(CorrigirData(0, d(1, 3, 2025)), std::invalid_argument);
    EXPECT_THROW(CorrigirData(32, d(1, 3, 2025)), std::invalid_argument);
}

// The due dates a run walks: always counted from the first one, so the day comes back after
// a short month.
QList<QDate> passos(int dia, const QDate& primeiro, int meses)
{
    // addMonths already shortens the day, 31 January plus one month being 28 February;
    // CorrigirData then uses just the month of that date and applies the due day again. With meses
    // at 0 the list is empty.
    QList<QDate> datas;
    for (int n = 0; n < meses; ++n)
        datas << CorrigirData(dia, primeiro.addMonths(n));
    return datas;
}

TEST(CorrigirData, MonthStepsReturnToTheDueDay)
{
    EXPECT_EQ(passos(31, d(31, 1, 2025), 5),
              (QList<QDate>{d(31, 1, 2025), d(28, 2, 2025), d(31, 3, 2025), d(30, 4, 2025), d(31, 5, 2025)}));
    EXPECT_EQ(passos(30, d(30, 1, 2024), 3), (QList<QDate>{d(30, 1, 2024), d(29, 2, 2024), d(30, 3, 2024)}));
}

// The first due date depends on the run's start, the adhesion, a floor date and two values read
// through callbacks, so no database is needed here.
TEST(PrimeiroVencimento, FollowsAdhesionStartSalesFloorAndLastPaidMonth)
{
    // An empty ultimaPaga stands for a contract with nothing paid; vendas is the count the sales
    // callback returns.
    struct Caso {
        const char* nome;
        QDate inicial;
        QDate adesao;
        int dia;
        bool aposUltimaPaga;
        QString ultimaPaga;
        int vendas;
        QDate esperado;
    };
    const QDate piso = d(1, 1, 2005);
    // An adhesion later than the start, or in its month without a sale, pushes the first date to
    // the month after adhesion: 15 June gives 10 July. A sale keeps June, even though the 10th is
    // before the adhesion. The last paid month moves the date when it is later than the start's
    // month: 06/2025 gives July, while 02/2025 and 03/2025 leave March.
    const Caso casos[] = {
        {"start after adhesion", d(1, 3, 2025), d(15, 1, 2024), 10, false, {}, 0, d(10, 3, 2025)},
        {"start long before adhesion", d(1, 1, 2024), d(15, 6, 2024), 10, false, {}, 0, d(10, 7, 2024)},
        {"start in the adhesion month, no sale", d(1, 6, 2024), d(15, 6, 2024), 10, false, {}, 0, d(10, 7, 2024)},
        {"start in the adhesion month, a sale", d(1, 6, 2024), d(15, 6, 2024), 10, false, {}, 1, d(10, 6, 2024)},
        {"start equal to adhesion, a sale", d(15, 6, 2024), d(15, 6, 2024), 31, false, {}, 2, d(30, 6, 2024)},
        {"the 2005 floor", d(1, 1, 2003), d(10, 3, 2003), 20, false, {}, 0, d(20, 1, 2005)},
        {"the floor clamps the day", d(1, 1, 2003), d(10, 3, 2003), 31, false, {}, 0, d(31, 1, 2005)},
        {"after the last paid month", d(1, 3, 2025), d(15, 1, 2024), 10, true, QStringLiteral("06/2025"), 0,
         d(10, 7, 2025)},
        {"last paid month before the start", d(1, 3, 2025), d(15, 1, 2024), 10, true, QStringLiteral("02/2025"), 0,
         d(10, 3, 2025)},
        {"last paid month is the start month", d(1, 3, 2025), d(15, 1, 2024), 10, true, QStringLiteral("03/2025"), 0,
         d(10, 3, 2025)},
        {"nothing paid: adhesion", d(1, 3, 2025), d(15, 1, 2024), 10, true, {}, 0, d(10, 3, 2025)},
        {"nothing paid, adhesion after the start", d(1, 1, 2024), d(15, 6, 2024), 31, true, {}, 0, d(31, 7, 2024)},
    };
    for (const Caso& c : casos) {
        // Fresh counters for each case, so that the checks below see the reads of one call.
        int leiturasDeVendas = 0;
        int leiturasDaPaga = 0;
        const QDate r = Data_inicial_para_lancamento(
            {c.inicial, c.adesao, piso, c.dia, c.aposUltimaPaga},
            [&] {
                ++leiturasDaPaga;
                return c.ultimaPaga;
            },
            [&] {
                ++leiturasDeVendas;
                return c.vendas;
            });
        EXPECT_EQ(r, c.esperado) << c.nome;
        // The sales are counted only within a month of adhesion; the paid month only when asked.
        EXPECT_EQ(leiturasDeVendas, MesesEntre(c.inicial, c.adesao) == 0 ? 1 : 0) << c.nome;
        EXPECT_EQ(leiturasDaPaga, c.aposUltimaPaga ? 1 : 0) << c.nome;
    }
}

// The day difference is divided by 30.4 and cut down, whichever date comes first: 30 days give
// 0.98 and so 0, 31 give 1.01 and so 1, and 59 give 1.94 and still 1.
TEST(PrimeiroVencimento, MonthsBetweenCountThirtyPointFourDays)
{
    EXPECT_EQ(MesesEntre(d(1, 1, 2025), d(31, 1, 2025)), 0);
    EXPECT_EQ(MesesEntre(d(1, 1, 2025), d(31, 1, 2025).addDays(1)), 1); // 31 days
    EXPECT_EQ(MesesEntre(d(31, 1, 2025), d(1, 1, 2025)), 0);
    EXPECT_EQ(MesesEntre(d(1, 3, 2025), d(1, 1, 2025)), 1);
}

TEST(PrimeiroVencimento, DayZeroFails)
{
    EXPECT_THROW(
        Data_inicial_para_lancamento(
            {d(1, 3, 2025), d(15, 1, 2024), d(1, 1, 2005), 0, false}, [] { return QString(); }, [] { return 0; }),
        std::invalid_argument);
}

// Every price of the per-dependant service differs from the others, so a wrong pick of current,
// old or new shows in the sum.
TEST(ValorDaFatura, PerDependantTemporaryAndPriceGeneration)
{
    ServicoDaFatura porDependente;
    porDependente.idServico = 1;
    porDependente.flPorDependente = true;
    porDependente.vlServico = exq::Money::fromCents(2000);
    porDependente.vlServicoAntigo = exq::Money::fromCents(1800);
    porDependente.vlServicoNovo = exq::Money::fromCents(2200);
    porDependente.vlDependenteAdicional = exq::Money::fromCents(500);
    porDependente.vlDependenteAdicionalAntigo = exq::Money::fromCents(400);
    porDependente.vlDependenteAdicionalNovo = exq::Money::fromCents(600);
    // Its old and new values stay at their defaults, and its window of March to May includes both
    // end months.
    ServicoDaFatura temporario;
    temporario.idServico = 2;
    temporario.flTaxaTemporaria = true;
    temporario.vlServico = exq::Money::fromCents(700);
    temporario.vlDependenteAdicional = exq::Money::fromCents(100);
    temporario.cdRefInicio = QStringLiteral("03/2025");
    temporario.cdRefFim = QStringLiteral("05/2025");
    const QList<ServicoDaFatura> servicos{porDependente, temporario};
    // Three dependants, one of whom is additional and brings the surcharge on top of the price
    // counted three times.
    const Dependentes tres{3, 1};

    struct Caso {
        QDate vencimento;
        bool antigo, novo;
        qint64 centavos;
    };
    // Outside the window the sum is 6000 + 500 + 100 = 6600; inside, the temporary price of 700
    // makes it 7300. The old prices give 5400 + 400 = 5800 and the new ones 6600 + 600 = 7200.
    const Caso casos[] = {
        {d(10, 2, 2025), false, false, 2000 * 3 + 500 + 100},       // temporary out of window: surcharge only
        {d(10, 3, 2025), false, false, 2000 * 3 + 500 + 700 + 100}, // window start
        {d(31, 5, 2025), false, false, 2000 * 3 + 500 + 700 + 100}, // window end
        {d(10, 6, 2025), false, false, 2000 * 3 + 500 + 100},
        // The temporary service has no old or new price or rate here: the rate follows the price.
        {d(10, 2, 2025), true, false, 1800 * 3 + 400},
        {d(10, 2, 2025), false, true, 2200 * 3 + 600},
        {d(10, 2, 2025), true, true, 1800 * 3 + 400}, // old wins over new
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Valor_de_faturas_a_gerar(servicos, tres, c.vencimento, c.antigo, c.novo).cents(), c.centavos)
            << c.vencimento.toString().toStdString() << c.antigo << c.novo;
    // The example of a per-dependant service: 20.00 x 3 + 5.00 x 1.
    EXPECT_EQ(Valor_de_faturas_a_gerar({porDependente}, tres, d(10, 2, 2025), false, false).cents(), 6500);

    // A temporary service without an end month is an error even in February, before its window
    // opens. The list above holds copies, so the call needs a new list to see the change.
    temporario.cdRefFim.clear();
    EXPECT_THROW(Valor_de_faturas_a_gerar({temporario}, tres, d(10, 2, 2025), false, false), std::invalid_argument);
}

} // namespace
