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
// The detail read in parts, so that its first page waits for its first part's rows alone
// (exq::db::RowsParts), each part one regional name or one regional and branch name pair (the
// rows of two regionals, or of two branches, of one name mix in the detail). The parts' keys are
// the names with a ceremonial in the period in the detail's order, each given by the least key of
// its regionals (idRegional) or branches (idFilial); a part's statement gives the rows of the
// regionals (or pair) of the names of the key bound as kChaveDaRegional (or kChaveDaFilial) in the
// detail's order. The parts' rows one after the other are the detail's.
// PostgreSQL plans each part's join of a dozen tables anew (tens of milliseconds): it reads a
// regional at a time, SQLite a branch at a time.
inline const QString kChaveDaRegional = QStringLiteral(":idRegionalDaParte");
inline const QString kChaveDaFilial = QStringLiteral(":idFilialDaParte");
exq::reports::ComandoSql ComandoRegionaisDaComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro);
exq::reports::ComandoSql ComandoComissaoCerimonialistaDaRegional(const FiltroComissaoCerimonialista& filtro);
exq::reports::ComandoSql ComandoFiliaisDaComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro);
exq::reports::ComandoSql ComandoComissaoCerimonialistaDaFilial(const FiltroComissaoCerimonialista& filtro);
// Per person, function and order or sale: idPessoa, nmPessoa, nmTipoFuncao, TipoCodigo, vlComissao.
exq::reports::ComandoSql ComandoResumoCerimonialista(const FiltroComissaoCerimonialista& filtro);
// Per regional, branch and function: Qtd (rows) and vlTotal (their commissions).
exq::reports::ComandoSql ComandoResumoFuncao(const FiltroComissaoCerimonialista& filtro);
// Per regional, branch and component: qtd (ceremonials) and vlTotal (their five costs).
exq::reports::ComandoSql ComandoResumoComponente(const FiltroComissaoCerimonialista& filtro);

} // namespace exq::commissions
