/*
 * Works out a premium from its arguments alone, with no shared state. CalculaPremio classes the
 * career and returns from the first rule that applies, using PremioPorHora for hours and
 * FaixaDaDistancia for distance. A zero value with no Falta means that nothing is earned; a Falta
 * means that a rule applied but could not give a value. Hours are summed as whole cents times
 * minutes and rounded only at the end.
 */
#include "service_orders/PremioServicoPrestado.h"

#include "registries/Public.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace exq::service_orders {

namespace {

constexpr std::int64_t kMinutosDoDia = 24 * 60;

// Minutes on a calendar without time zones: the hour rule counts the clock's minutes.
std::int64_t minutos(const QDate& dia, const QTime& hora)
{
    // Seconds are dropped: 10:00:59 counts as 10:00. The day number makes differences across
    // midnight come out right.
    return dia.toJulianDay() * kMinutosDoDia + hora.hour() * 60 + hora.minute();
}

std::int64_t minutos(const QDateTime& instante)
{
    return minutos(instante.date(), instante.time());
}

// Cent-minutes to cents, half away from zero.
Money arredonda(std::int64_t centavosVezesMinutos)
{
    // 90 minutes at 10,01 an hour are 90090, or 1501.5 cents, and give 1502. The sign is taken off
    // first because integer division cuts toward zero.
    const std::int64_t sinal = centavosVezesMinutos < 0 ? -1 : 1;
    const std::int64_t absoluto = centavosVezesMinutos * sinal;
    return Money::fromCents(sinal * ((absoluto + 30) / 60));
}

} // namespace

std::optional<FaixaDePremio> FaixaDaDistancia(const QList<FaixaDePremio>& faixas, int km)
{
    std::optional<FaixaDePremio> achada;
    const auto antes = [](const FaixaDePremio& a, const FaixaDePremio& b) {
        return std::tie(a.qtDe, a.qtAte, a.idComissao) < std::tie(b.qtDe, b.qtAte, b.idComissao);
    };
    // Compared in 64 bits: 2 * qtAte + 1 of a registry's extreme value must not wrap.
    const std::int64_t distancia = km;
    // With bands 0 to 10 and 11 to 20, km 21 falls in the first (21 <= 21) and km 22 in the second
    // (22 <= 22), so no odd kilometre is lost between them.
    for (const FaixaDePremio& f : faixas)
        if (2 * std::int64_t(f.qtDe) <= distancia && distancia <= 2 * std::int64_t(f.qtAte) + 1 &&
            (!achada || antes(f, *achada)))
            achada = f;
    return achada;
}

std::optional<Money> PremioPorHora(const QList<HoraDePremio>& horas, const QDateTime& inicio, const QDateTime& fim,
                                   bool sobreAviso)
{
    // Equal start and end pass this test and give a premium of zero, not nothing.
    if (!inicio.isValid() || !fim.isValid() || fim < inicio)
        return std::nullopt;
    const std::int64_t de = minutos(inicio);
    const std::int64_t ate = minutos(fim);
    std::int64_t total = 0;
    for (const HoraDePremio& h : horas) {
        if (!h.inicio.isValid() || !h.fim.isValid())
            continue;
        const std::int64_t taxa = (sobreAviso ? h.porHoraSobreAviso : h.porHora).cents();
        // A row that starts the day before the period may run into it past midnight.
        for (QDate dia = inicio.date().addDays(-1); dia <= fim.date(); dia = dia.addDays(1)) {
            if (exq::registries::numeroDoDia(dia) != h.nnDiaSemana)
                continue;
            const std::int64_t comeco = minutos(dia, h.inicio);
            // A Saturday row from 22:00 to 06:00 ends on Sunday, so a period from Sunday 01:00 to
            // 07:00 gets 300 minutes of it. A row with equal start and end has no length; it is
            // not a full day.
            const std::int64_t termino = h.fim < h.inicio ? minutos(dia.addDays(1), h.fim) : minutos(dia, h.fim);
            // Negative when the row and the period do not meet, hence the test below. Rows that
            // overlap each other each add their share.
            const std::int64_t dentro = std::min(ate, termino) - std::max(de, comeco);
            if (dentro > 0)
                total += dentro * taxa;
        }
    }
    return arredonda(total);
}

Premio CalculaPremio(const PedidoDePremio& p)
{
    Premio r;
    if (!p.carreira)
        return r;
    // -1 not paid by the hour; 0 by the hour and on call; 1 by the hour on a third of the base.
    const int classe = !p.carreira->porHora ? -1 : (p.carreira->tercoSalarioBase ? 1 : 0);
    if (classe == 1 && !p.tipo.diaria)
        return r;
    const bool sobreAviso = classe == 0;
    const bool executante = p.papel == Papel::Executante;
    // Invalid dates end here with a Falta; they do not fall back to the bands or the fixed values.
    if (executante && p.tipo.porHora) {
        const std::optional<Money> valor = PremioPorHora(p.horas, p.inicio, p.fim, sobreAviso);
        if (!valor)
            r.falta = Premio::Falta::DatasInvalidas;
        else
            r.valor = *valor;
        return r;
    }
    if (p.tipo.porFaixas) {
        const std::optional<FaixaDePremio> f = FaixaDaDistancia(p.faixas, p.km);
        // A distance outside the bands is likewise reported, not paid at the kind's fixed value.
        if (!f) {
            r.falta = Premio::Falta::SemFaixa;
            return r;
        }
        r.valor = executante ? (sobreAviso ? f->sobreAvisoExecutante : f->executante)
                             : (sobreAviso ? f->sobreAvisoAjudante : f->ajudante);
        return r;
    }
    r.valor = executante ? (sobreAviso ? p.tipo.sobreAvisoExecutante : p.tipo.executante)
                         : (sobreAviso ? p.tipo.sobreAvisoAjudante : p.tipo.ajudante);
    return r;
}

} // namespace exq::service_orders
