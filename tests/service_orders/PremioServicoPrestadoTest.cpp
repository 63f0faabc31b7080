// The premium of a performed service, by tables of cases: the career's class against the kind's
// rule (fixed, bands, hours), the band edges and overlaps, and the hour rule across weekdays and
// midnight. 13 Dec 2026 is a Sunday.
#include "service_orders/PremioServicoPrestado.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using exq::Money;
using exq::service_orders::CalculaPremio;
using exq::service_orders::CarreiraParaPremio;
using exq::service_orders::FaixaDaDistancia;
using exq::service_orders::FaixaDePremio;
using exq::service_orders::HoraDePremio;
using exq::service_orders::Papel;
using exq::service_orders::PedidoDePremio;
using exq::service_orders::Premio;
using exq::service_orders::PremioPorHora;

Money reais(double valor)
{
    return Money::fromDouble(valor);
}

QDateTime em(int dia, int hora, int minuto = 0)
{
    return QDateTime(QDate(2026, 12, dia), QTime(hora, minuto));
}

// Fixed values 10/20 normal and 30/40 on call (executor/assistant); one band 10 to 20 km with
// 11/21 and 31/41; Mondays 08:00-18:00 at 60,00/h normal and 90,00/h on call.
PedidoDePremio pedidoBase()
{
    PedidoDePremio p;
    p.tipo.executante = reais(10);
    p.tipo.ajudante = reais(20);
    p.tipo.sobreAvisoExecutante = reais(30);
    p.tipo.sobreAvisoAjudante = reais(40);
    p.faixas = {{1, 10, 20, reais(11), reais(21), reais(31), reais(41)}};
    p.horas = {{2, QTime(8, 0), QTime(18, 0), reais(60), reais(90)}};
    p.km = 30;
    p.inicio = em(14, 17);
    p.fim = em(14, 19);
    return p;
}

enum class Regra { Fixa, Faixas, Horas };

TEST(PremioServicoPrestado, TheCareersClassPicksTheColumnAndTheKindsRuleTheSource)
{
    const CarreiraParaPremio mensalista{false, false}; // class -1
    const CarreiraParaPremio sobreAviso{true, false};  // class 0
    const CarreiraParaPremio tercoSalario{true, true}; // class 1
    struct Caso {
        const char* nome;
        std::optional<CarreiraParaPremio> carreira;
        Papel papel;
        Regra regra;
        bool diaria;
        Money esperado;
    };
    const Caso casos[] = {
        {"monthly executor, fixed", mensalista, Papel::Executante, Regra::Fixa, false, reais(10)},
        {"monthly assistant, fixed", mensalista, Papel::Ajudante, Regra::Fixa, false, reais(20)},
        {"on-call executor, fixed", sobreAviso, Papel::Executante, Regra::Fixa, false, reais(30)},
        {"on-call assistant, fixed", sobreAviso, Papel::Ajudante, Regra::Fixa, false, reais(40)},
        {"third-of-salary executor, not daily", tercoSalario, Papel::Executante, Regra::Fixa, false, Money()},
        {"third-of-salary assistant, not daily", tercoSalario, Papel::Ajudante, Regra::Faixas, false, Money()},
        {"third-of-salary executor, daily", tercoSalario, Papel::Executante, Regra::Fixa, true, reais(10)},
        {"third-of-salary assistant, daily", tercoSalario, Papel::Ajudante, Regra::Fixa, true, reais(20)},
        {"monthly executor, band", mensalista, Papel::Executante, Regra::Faixas, false, reais(11)},
        {"on-call executor, band", sobreAviso, Papel::Executante, Regra::Faixas, false, reais(31)},
        {"monthly assistant, band", mensalista, Papel::Ajudante, Regra::Faixas, false, reais(21)},
        {"on-call assistant, band", sobreAviso, Papel::Ajudante, Regra::Faixas, false, reais(41)},
        // One hour of the two falls on Monday's row.
        {"monthly executor, hours", mensalista, Papel::Executante, Regra::Horas, false, reais(60)},
        {"on-call executor, hours", sobreAviso, Papel::Executante, Regra::Horas, false, reais(90)},
        {"third-of-salary executor, hours, daily", tercoSalario, Papel::Executante, Regra::Horas, true, reais(60)},
        // The assistant has no hour rule: the kind's value.
        {"monthly assistant, hours", mensalista, Papel::Ajudante, Regra::Horas, false, reais(20)},
        {"a typed name, fixed", std::nullopt, Papel::Executante, Regra::Fixa, false, Money()},
        {"a typed name, hours", std::nullopt, Papel::Executante, Regra::Horas, true, Money()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PedidoDePremio p = pedidoBase();
        p.carreira = c.carreira;
        p.papel = c.papel;
        p.tipo.diaria = c.diaria;
        p.tipo.porFaixas = c.regra == Regra::Faixas;
        p.tipo.porHora = c.regra == Regra::Horas;
        const Premio r = CalculaPremio(p);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.valor, c.esperado);
    }
}

TEST(PremioServicoPrestado, ABandHoldsHalfTheKilometresUpToItsEndPlusAlmostOne)
{
    const QList<FaixaDePremio> faixas = {{1, 10, 20, reais(1), {}, {}, {}}, {2, 21, 30, reais(2), {}, {}, {}}};
    struct Caso {
        int km;
        int idComissao; // 0: none
    };
    const Caso casos[] = {{19, 0}, {20, 1}, {40, 1}, {41, 1}, {42, 2}, {61, 2}, {62, 0}, {0, 0}};
    for (const Caso& c : casos) {
        const std::optional<FaixaDePremio> f = FaixaDaDistancia(faixas, c.km);
        EXPECT_EQ(f ? f->idComissao : 0, c.idComissao) << c.km << " km";
    }
    // A band ending at the largest integer neither wraps nor misses.
    EXPECT_TRUE(
        FaixaDaDistancia({{9, 0, std::numeric_limits<int>::max(), {}, {}, {}, {}}}, std::numeric_limits<int>::max()));
}

TEST(PremioServicoPrestado, OverlappingBandsAreTakenInTheRegistrysOrder)
{
    // Given out of order: the lowest start wins, then the lowest end, then the oldest row.
    const QList<FaixaDePremio> faixas = {
        {7, 5, 10, {}, {}, {}, {}}, {6, 0, 20, {}, {}, {}, {}}, {4, 0, 20, {}, {}, {}, {}}, {5, 0, 15, {}, {}, {}, {}}};
    EXPECT_EQ(FaixaDaDistancia(faixas, 16)->idComissao, 5);
    EXPECT_EQ(FaixaDaDistancia(faixas, 35)->idComissao, 4);
}

TEST(PremioServicoPrestado, NoBandOrNoValidDatesYieldNoNumber)
{
    PedidoDePremio p = pedidoBase();
    p.carreira = CarreiraParaPremio{};
    p.tipo.porFaixas = true;
    p.km = 100;
    EXPECT_EQ(CalculaPremio(p).falta, Premio::Falta::SemFaixa);

    p.tipo.porFaixas = false;
    p.tipo.porHora = true;
    for (const auto& [inicio, fim] :
         {std::pair{QDateTime(), em(14, 10)}, std::pair{em(14, 10), QDateTime()}, std::pair{em(14, 10), em(14, 9)}}) {
        p.inicio = inicio;
        p.fim = fim;
        EXPECT_EQ(CalculaPremio(p).falta, Premio::Falta::DatasInvalidas);
    }
    // A typed name asks for nothing, so nothing is missing.
    p.carreira.reset();
    EXPECT_TRUE(CalculaPremio(p).ok());
}

TEST(PremioServicoPrestado, TheHourRuleCountsTheMinutesInsideEachRow)
{
    const QList<HoraDePremio> horas = {
        {2, QTime(8, 0), QTime(18, 0), reais(60), reais(90)},  // Monday day shift
        {6, QTime(22, 0), QTime(6, 0), reais(30), reais(45)},  // Friday night, into Saturday
        {7, QTime(20, 0), QTime(23, 59), reais(12), reais(0)}, // Saturday evening
        {1, QTime(0, 0), QTime(6, 0), reais(6), reais(0)},     // Sunday's first hours
        {4, QTime(10, 0), QTime(10, 7), reais(10), reais(0)},  // Wednesday, seven minutes
        {4, QTime(11, 0), QTime(11, 7), reais(10), reais(0)},  // and seven more
    };
    struct Caso {
        const char* nome;
        QDateTime inicio;
        QDateTime fim;
        bool sobreAviso;
        Money esperado;
    };
    const Caso casos[] = {
        {"inside Monday's row", em(14, 9), em(14, 11), false, reais(120)},
        {"on call", em(14, 9), em(14, 11), true, reais(180)},
        {"half outside the row", em(14, 17), em(14, 19), false, reais(60)},
        {"a whole Monday and more", em(14, 0), em(15, 12), false, reais(600)},
        {"the end is left out", em(14, 7), em(14, 8), false, Money()},
        {"an empty period", em(14, 9), em(14, 9), false, Money()},
        {"Friday's night past midnight", em(18, 23), em(19, 2), false, reais(90)},
        {"only the Saturday side of Friday's row", em(19, 5), em(19, 7), false, reais(30)},
        {"Saturday into Sunday", em(19, 23), em(20, 1), false, reais(11.8 + 6)},
        // 6 h and 4 h of Mondays, 8 h of Friday night, 239 min of Saturday, 6 h of Sunday and
        // Wednesday's 14 min: 360 + 240 + 240 + 47,80 + 36 + 2,33.
        {"a week from Monday noon", em(14, 12), em(21, 12), false, Money::fromCents(92613)},
        // Fourteen minutes at 10,00/h are 2,33: rounded once, not 1,17 twice.
        {"rounded once", em(16, 9), em(16, 12), false, Money::fromCents(233)},
        {"no row that day", em(15, 9), em(15, 11), false, Money()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::optional<Money> valor = PremioPorHora(horas, c.inicio, c.fim, c.sobreAviso);
        ASSERT_TRUE(valor);
        EXPECT_EQ(*valor, c.esperado) << valor->toString().toStdString();
    }
}

} // namespace
