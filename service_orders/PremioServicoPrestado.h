#pragma once

// The premium (commission) a performed service earns its executor and its assistant, from the
// kind's rules: fixed values, bands by distance or rates by weekday and hour, normal or on call.
// Pure: the caller reads the kind, its bands and hours and the career, and gets the value or why
// there is none. The order's and the sale's service dialogs share it.
#include "platform/db/Money.h"

#include <QDateTime>
#include <QList>
#include <QTime>
#include <optional>

namespace exq::service_orders {

// What the kind of service says about premiums (funServicoPrestado; Null read as 0).
struct TipoParaPremio {
    bool diaria = false;    // flDiaria
    bool porFaixas = false; // flComissaoPorFaixas
    bool porHora = false;   // flComissaoPorHora
    Money executante;       // vlComissaoExecutante
    Money ajudante;         // vlComissaoAjudante
    Money sobreAvisoExecutante;
    Money sobreAvisoAjudante;
};

// A band of the kind (funComissaoServicoPrestado): whole kilometres qtDe to qtAte.
struct FaixaDePremio {
    int idComissao = 0;
    int qtDe = 0;
    int qtAte = 0;
    Money executante;
    Money ajudante;
    Money sobreAvisoExecutante;
    Money sobreAvisoAjudante;
};

// A rate per hour of the kind (funServicoPrestadoComissaoPorHora) on one weekday (1 Sunday ...
// 7 Saturday) from `inicio` to `fim`; a row whose end comes before its start runs past midnight
// into the next day.
struct HoraDePremio {
    int nnDiaSemana = 0;
    QTime inicio;
    QTime fim;
    Money porHora;           // vlComissao
    Money porHoraSobreAviso; // vlComissaoSobreAviso
};

// How the chosen career is paid (dbFolha.vwCarreiraAtiva).
struct CarreiraParaPremio {
    bool porHora = false;          // flPorHora
    bool tercoSalarioBase = false; // flTercoSalarioBase
};

enum class Papel { Executante, Ajudante };

struct PedidoDePremio {
    TipoParaPremio tipo;
    QList<FaixaDePremio> faixas; // in any order: the first by (qtDe, qtAte, idComissao) wins
    QList<HoraDePremio> horas;
    // Nothing: a name typed without a career, which earns no premium.
    std::optional<CarreiraParaPremio> carreira;
    Papel papel = Papel::Executante;
    int km = 0; // the vehicle's kilometres (there and back when so typed)
    QDateTime inicio;
    QDateTime fim;
};

struct Premio {
    enum class Falta { Nenhuma, SemFaixa, DatasInvalidas };
    Falta falta = Falta::Nenhuma;
    Money valor;
    bool ok() const { return falta == Falta::Nenhuma; }
};

// The premium of one person of one performed service.
//   The career's class: not paid by the hour -1; by the hour, on call (0) unless a third of the
//   base salary applies (1). Class 1 earns only on daily-rate kinds. Class 0 takes the on-call
//   values. The executor's hour rule wins over the bands, the bands over the kind's fixed values;
//   the assistant has no hour rule.
//   The band holds half the kilometres: qtDe <= km / 2 < qtAte + 1, so 2 qtDe <= km <= 2 qtAte + 1.
//   The hour rule: each row's rate times the minutes of [inicio, fim) inside the row's weekday
//   and hours, summed and rounded once to the centavo (half away from zero).
Premio CalculaPremio(const PedidoDePremio& pedido);

// The first band holding `km` by the rule above, in the order (qtDe, qtAte, idComissao).
std::optional<FaixaDePremio> FaixaDaDistancia(const QList<FaixaDePremio>& faixas, int km);

// The hour rule's value for [inicio, fim); nothing when the dates are invalid or end before
// they start.
std::optional<Money> PremioPorHora(const QList<HoraDePremio>& horas, const QDateTime& inicio, const QDateTime& fim,
                                   bool sobreAviso);

} // namespace exq::service_orders
