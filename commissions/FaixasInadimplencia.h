#pragma once

// The debt-recovery goals: overdue order debt of a month gathered in six age bands (0 "60 Dias"
// to 5 "> 5 Anos"), and the arithmetic of the goals. Amounts are exact cents; percentages are
// hundredths of a percent (12,5 % is 1250). Round() is to the nearest whole number with halves to
// the even neighbour, worked on integers so that no half is misplaced by a binary fraction.

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace exq::commissions {

constexpr int kFaixasInadimplencia = 6;
// One amount per band, indexed by the band (0 "60 Dias" ... 5 "> 5 Anos").
using ValoresPorFaixa = std::array<Money, kFaixasInadimplencia>;

// "vlnn0Anos" ... "vlnn5Anos".
QString colunaDaFaixa(int faixa);
// The band in edit fields and list headers: "60 Dias", "1 Ano", "2 Anos" ... "> 5 Anos".
QString rotuloDaFaixa(int faixa);
// The band in the period list: "60 DIAS", "1 ANO", "2 ANOS" ... "> 5 ANOS".
QString rotuloDoPeriodo(int faixa);

// numerador / denominador rounded to the nearest integer, halves to even; denominador > 0.
qint64 arredondaMetadePar(qint64 numerador, qint64 denominador);

// Round(divida × p ÷ 100) in whole reais, p in hundredths of a percent.
Money metaDaFaixa(Money divida, qint64 percentual);
// Round(meta ÷ total × 100): a whole percentage, returned in hundredths; total > 0.
qint64 percentualDaMeta(Money meta, Money total);
// The share of a regional's hand-edited band passed on to its branches:
// Round(novo ÷ divida × 100), a whole percentage (not hundredths); divida > 0.
qint64 parcelaDoRepasse(Money novo, Money divida);
// Round(parcela × divida ÷ 100) in whole reais, parcela a whole percentage.
Money repasseDaFilial(qint64 parcela, Money divida);

// The goal worked out from what the user typed on the "Meta" page, before anything is saved.
// A refusal names its message and the field that takes the focus; the percentage and the
// amount hold what the fields show even then.
struct CalculoDaMeta {
    enum class Campo { Nenhum, Percentual, Valor };
    QString recusa; // empty when accepted
    Campo foco = Campo::Nenhum;
    qint64 percentual = 0; // hundredths of a percent: what the bands are worked out with
    Money valor;           // "Meta (R$)"
    ValoresPorFaixa faixas{};
};
// From "Meta (%)": the amount Round(p × total ÷ 100) in whole reais, then the bands.
CalculoDaMeta MetaPeloPercentual(qint64 percentual, Money total, const ValoresPorFaixa& dividas);
// From "Meta (R$)": the percentage Round(valor ÷ total × 100) in whole percent, then the
// bands at that percentage; the amount stays as typed.
CalculoDaMeta MetaPeloValor(Money valor, Money total, const ValoresPorFaixa& dividas);

// A percentage in hundredths written "#0.00" with a decimal comma ("12,50").
QString textoDoPercentual(qint64 percentual);
// An amount as the lists show it, in the program's one money format ("1.250,00").
QString textoDoValor(Money valor);
// The typed "Meta (%)" in hundredths: "12,5" or "12.50" gives 1250; empty when not a number.
std::optional<qint64> lePercentual(const QString& texto);

// The last day of the month of `competencia`.
QDate fimDoMes(const QDate& competencia);
// A debt due on or before this day, counted from the month's last day E, is overdue (E − 61 days).
QDate limiteDeVencimento(const QDate& competencia);
// A debt due on or before this day has n whole years at E: E − n years, the 29th of February
// of a common year falling back to the 28th.
QDate limiteDaFaixa(const QDate& competencia, int anos);

// The dates the period list shows for a band (labels: 11-month spans ending at E − 61 days for
// band 0 and at E − n years for band n, band 5 from 01/01/1900).
struct PeriodoDaFaixa {
    QDate inicio, fim;
};
PeriodoDaFaixa periodoDaFaixa(const QDate& competencia, int faixa);

} // namespace exq::commissions
