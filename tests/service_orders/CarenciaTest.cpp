// The waiting-period arithmetic and the credit decision, by tables of cases.
#include "service_orders/Carencia.h"

#include <gtest/gtest.h>

namespace {

namespace carencia = exq::service_orders::carencia;
using exq::Money;

// A multiple of 30 is taken as calendar months: 180 days back from 15/08/2024 is six months,
// 15/02, where counting days would give 17/02. Other numbers are plain days, so 100 gives 07/05
// and 31 back from 01/03/2024 gives 30/01. Zero returns the end itself and a null date stays null.
TEST(Carencia, StartCountsBackMonthsForMultiplesOfThirtyAndDaysOtherwise)
{
    struct Caso {
        QDate fim;
        int dias;
        QDate inicio;
    };
    const Caso casos[] = {
        {QDate(2024, 8, 15), 180, QDate(2024, 2, 15)},
        {QDate(2024, 8, 15), 100, QDate(2024, 5, 7)},
        {QDate(2024, 3, 31), 30, QDate(2024, 2, 29)}, // a month back from the 31st ends on February's last day
        {QDate(2025, 3, 31), 30, QDate(2025, 2, 28)},
        {QDate(2024, 3, 1), 31, QDate(2024, 1, 30)},
        {QDate(2024, 1, 10), 360, QDate(2023, 1, 10)},
        {QDate(2024, 1, 10), 0, QDate(2024, 1, 10)},
        {QDate(), 180, QDate()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(carencia::Inicio(c.fim, c.dias), c.inicio) << c.fim.toString().toStdString() << " " << c.dias;
}

// The clock's time of day must not count: 23:59 on the same day is still 0, while midnight of the
// next day is already 1. A start in the future comes out negative instead of being clamped to
// zero.
TEST(Carencia, ElapsedDaysCountWholeDaysToTheServersDay)
{
    const QDateTime agora(QDate(2024, 8, 15), QTime(23, 59));
    EXPECT_EQ(carencia::DiasDecorridos(QDate(2024, 8, 15), agora), 0);
    EXPECT_EQ(carencia::DiasDecorridos(QDate(2024, 2, 15), agora), 182);
    EXPECT_EQ(carencia::DiasDecorridos(QDate(2024, 8, 20), agora), -5);
    EXPECT_EQ(carencia::DiasDecorridos(QDate(2024, 8, 14), QDateTime(QDate(2024, 8, 15), QTime(0, 0))), 1);
}

// The row with a null lower end matters most: a null QVariant read as an integer is 0, which would
// put 5 inside 0 to 90, so a null end has to be tested before converting.
TEST(Carencia, BandsIncludeBothEndsAndAMissingEndMatchesNothing)
{
    struct Caso {
        int dias;
        QVariant de, ate;
        bool dentro;
    };
    const Caso casos[] = {
        {0, 0, 90, true},   {90, 0, 90, true},          {91, 0, 90, false},        {91, 91, 180, true},
        {-1, 0, 90, false}, {5, QVariant(), 90, false}, {5, 0, QVariant(), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(carencia::NaFaixa(c.dias, c.de, c.ate), c.dentro) << c.dias;
}

// Only the past side has a limit: from 10/03/2025, 24/01 passes and 23/01 does not, while a date
// 200 days ahead passes. A null date is refused.
TEST(Carencia, RecentWaitingPeriodIsAtMostFortyFiveDaysAgoOrAhead)
{
    const QDate hoje(2025, 3, 10);
    EXPECT_TRUE(carencia::CarenciaRecente(hoje.addDays(-45), hoje));
    EXPECT_FALSE(carencia::CarenciaRecente(hoje.addDays(-46), hoje));
    EXPECT_TRUE(carencia::CarenciaRecente(hoje.addDays(200), hoje));
    EXPECT_FALSE(carencia::CarenciaRecente(QDate(), hoje));
}

// Both conditions are needed, a motive from the list and an end later than the clock. An end at
// midnight today is already past at 10:00, and a null end counts as no waiting period.
TEST(Carencia, WaiverCountsOnlyItsMotivesWhileTheWaitingPeriodRuns)
{
    const QList<int> motivos{27, 28, 30};
    const QDateTime agora(QDate(2025, 3, 10), QTime(10, 0));
    const QDateTime amanha(QDate(2025, 3, 11), QTime(0, 0));
    const QDateTime hoje(QDate(2025, 3, 10), QTime(0, 0));
    for (int motivo : {27, 28, 30})
        EXPECT_TRUE(carencia::DispensaEmCarencia(motivo, motivos, amanha, agora)) << motivo;
    EXPECT_FALSE(carencia::DispensaEmCarencia(37, motivos, amanha, agora));
    EXPECT_FALSE(carencia::DispensaEmCarencia(27, motivos, hoje, agora));
    EXPECT_FALSE(carencia::DispensaEmCarencia(27, motivos, QDateTime(), agora));
}

// Following the type reaches one year further back than using the current credit: with 2025 as the
// second year, 2024 still follows, while 2023 and the later 2026 do not.
TEST(Carencia, CreditColumnAndFollowingTheTypeByTheOrdersYear)
{
    EXPECT_TRUE(carencia::UsaCreditoAtual(2025, 2025));
    EXPECT_FALSE(carencia::UsaCreditoAtual(2024, 2025));
    EXPECT_TRUE(carencia::CreditoAcompanhaTipo(2025, 2025));
    EXPECT_TRUE(carencia::CreditoAcompanhaTipo(2024, 2025));
    EXPECT_FALSE(carencia::CreditoAcompanhaTipo(2023, 2025));
    EXPECT_FALSE(carencia::CreditoAcompanhaTipo(2026, 2025));
}

// Without either situation the type's own credit is returned, not the full one. Half of an odd
// number of cents rounds up: 92501 gives 46251, while 92500 splits exactly into 46250.
TEST(Carencia, CreditIsHalfTheFullCreditInTheTwoCasesAndExact)
{
    const Money tipo = Money::fromCents(74000);
    const Money integral = Money::fromCents(92501);
    struct Caso {
        carencia::SituacaoDoContrato situacao;
        Money valor;
        int tipoOS;
    };
    const Caso casos[] = {
        {{false, false}, tipo, 0},
        {{true, false}, Money::fromCents(46251), 10},
        {{false, true}, Money::fromCents(46251), 12},
        // Default within the waiting period decides before a waiver.
        {{true, true}, Money::fromCents(46251), 10},
    };
    for (const Caso& c : casos) {
        const carencia::Credito r = carencia::DecideCredito(c.situacao, tipo, integral);
        EXPECT_EQ(r.valor, c.valor);
        EXPECT_EQ(r.tipoOS, c.tipoOS);
    }
    EXPECT_EQ(carencia::Metade(Money::fromCents(92500)), Money::fromCents(46250));
    EXPECT_EQ(carencia::Metade(Money()), Money());
}

} // namespace
