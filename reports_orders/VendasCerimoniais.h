#pragma once

#include "core/frames/ReportFilter.h"

#include <QDate>
#include <QList>
#include <QString>

namespace exq::reports_orders {

// The ceremonial components sold in a period, one row each: in the orders' component lines, in
// the component sales and inside the orders' lines (sub-components). Only branches linked to a
// service manager take part, each once however many managers it has. A row's branch is the
// line's selling branch, or else the order's receiving branch (the sale's selling branch).
struct FiltroCerimonial {
    QDate inicio;       // inclusive
    QDate fimExclusivo; // exclusive
    int regional = 0;   // the branch's own regional; 0 for all
    int filialAdministrativa = 0;
    QList<int> filiais; // none ticked: all
    enum class Cadastrado { Todos, Sim, Nao } cadastrado = Cadastrado::Todos;
    // The service left out of the order blocks (the deployment's, see exq::reports::ServicoForaDasOrdens).
    int servicoForaDasOrdens = 0;
    // Prefix of the bound values' names, so that two selections may share one statement.
    QString prefixo = QStringLiteral("c");
};

// Columns: cd ("OS: 12" or "Venda: 7"), dt, nmComponente, vlComponente (the row's net value, in
// cents), qtComponente, idFilial, nmFilial, flCerimonial ('SIM' when a ceremonial is registered
// for the component, else 'NÃO'). Not ordered.
exq::reports::ComandoSql SelecaoCerimonial(const FiltroCerimonial& filtro);

// Per branch, the ceremonial sales of the same three blocks from `inicio` inclusive to
// `fimExclusivo` exclusive, with no other filter: idFilial, vlTotal and the sums of the calendar
// quarters counted from `inicio` (PrimeiroTrimestre ... QuartoTrimestre). A derived table bound
// on both engines, to be joined as "(" + sql + ") T".
exq::reports::ComandoSql TabelaVendidoCerimonialPeriodoFilial(const QDate& inicio, const QDate& fimExclusivo,
                                                              int servicoForaDasOrdens,
                                                              const QString& prefixo = QStringLiteral("t"));

// Per branch, the ceremonial sales of the year of `mes.inicio` read once, with the month's
// (`mes.inicio` to `mes.fimExclusivo`) picked out of them: idFilial, TotalVendido and qtNoMes
// (the sum and count of the month's rows that `mes.cadastrado` keeps), vlTotal and the year's
// quarters as TabelaVendidoCerimonialPeriodoFilial gives them. The branch filters of `mes` are
// not applied: the caller narrows the branches. Joined as "(" + sql + ") T".
exq::reports::ComandoSql TabelaVendidoCerimonialMesEAnoFilial(const FiltroCerimonial& mes);

} // namespace exq::reports_orders
