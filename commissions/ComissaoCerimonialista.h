#pragma once

// The statements of the ceremonialists' commission report: every ceremonialist's commission on
// every ceremonial of the period with the ceremonial's costs (Relatorio), and the summaries by
// ceremonialist (Resumo) and by function (Funcoes) grouped from the same rows, and by component
// (Componentes), which counts each ceremonial once. No tick in a list means no condition on it.

#include "core/frames/ReportFilter.h"

#include <QDate>
#include <QList>

namespace exq::commissions {

struct FiltroComissaoCerimonialista {
    QDate inicio{};
    QDate fim{};
    QList<int> regionais{};
    QList<int> filiais{};
    QList<int> componentes{};
    QList<int> cerimonialistas{};
};

// One row per ceremonialist and ceremonial: nmRegional, nmFilial, Tipo ("Venda" or "OS"), Codigo,
// TipoCodigo ("Venda: 12", "OS: 7"), dtCerimonial (dd/MM/yyyy), the five costs, vlTotal (their
// sum, the ornaments with them), idPessoa, nmPessoa, nmTipoFuncao (" (Não Comissionado)" after it
// when so marked), vlComissao as stored, nmComponente; ordered by regional, branch, type, code
// and function.
exq::reports::ComandoSql ComandoComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro);
// The detail read in parts, one regional and branch name pair at a time, so that its first page
// waits for its first pair's rows alone (exq::db::RowsParts): the pairs with a ceremonial in the
// period, in the detail's order, each named by the least key of its branches (idFilial; two
// branches of one name under regionals of one name are one pair, as their rows mix in the
// detail); and the detail's rows of the pair of the branch bound as kChaveDaFilial, in the
// detail's order. The pairs' rows one after the other are the detail's.
inline const QString kChaveDaFilial = QStringLiteral(":idFilialDaParte");
exq::reports::ComandoSql ComandoFiliaisDaComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro);
exq::reports::ComandoSql ComandoComissaoCerimonialistaDaFilial(const FiltroComissaoCerimonialista& filtro);
// Per person, function and order or sale: idPessoa, nmPessoa, nmTipoFuncao, TipoCodigo, vlComissao.
exq::reports::ComandoSql ComandoResumoCerimonialista(const FiltroComissaoCerimonialista& filtro);
// Per regional, branch and function: Qtd (rows) and vlTotal (their commissions).
exq::reports::ComandoSql ComandoResumoFuncao(const FiltroComissaoCerimonialista& filtro);
// Per regional, branch and component: qtd (ceremonials) and vlTotal (their five costs).
exq::reports::ComandoSql ComandoResumoComponente(const FiltroComissaoCerimonialista& filtro);

} // namespace exq::commissions
