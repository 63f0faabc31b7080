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
// (exq::db::RowsParts), each part one regional and branch name pair (the rows of two regionals, or
// of two branches, of one name mix in the detail), or a run of such pairs. The keys are the pairs
// with a ceremonial in the period in the detail's order.
// One pair a part: each key is the least key of the pair's branches (idFilial); a part's statement
// gives the rows of the pair of the key bound as kChaveDaFilial, in the detail's order.
// In runs (exq::db::RowsParts::lastKey): each key is the pair's position (nrPar, from 1), with the
// pair's names beside it (nmRegional, nmFilial); a part's statement gives the rows of the pairs
// from the position bound as kPrimeiroPar to the one bound as kUltimoPar, in the detail's order.
// PostgreSQL plans each part's join of a dozen tables anew (tens of milliseconds): it reads runs
// (about ten statements for 500 pairs), SQLite a pair at a time. The parts' rows one after the
// other are the detail's.
inline const QString kChaveDaFilial = QStringLiteral(":idFilialDaParte");
inline const QString kPrimeiroPar = QStringLiteral(":nrPrimeiroParDaParte");
inline const QString kUltimoPar = QStringLiteral(":nrUltimoParDaParte");
exq::reports::ComandoSql ComandoFiliaisDaComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro);
exq::reports::ComandoSql ComandoComissaoCerimonialistaDaFilial(const FiltroComissaoCerimonialista& filtro);
exq::reports::ComandoSql ComandoParesDaComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro);
exq::reports::ComandoSql ComandoComissaoCerimonialistaDosPares(const FiltroComissaoCerimonialista& filtro);
// Per person, function and order or sale: idPessoa, nmPessoa, nmTipoFuncao, TipoCodigo, vlComissao.
exq::reports::ComandoSql ComandoResumoCerimonialista(const FiltroComissaoCerimonialista& filtro);
// Per regional, branch and function: Qtd (rows) and vlTotal (their commissions).
exq::reports::ComandoSql ComandoResumoFuncao(const FiltroComissaoCerimonialista& filtro);
// Per regional, branch and component: qtd (ceremonials) and vlTotal (their five costs).
exq::reports::ComandoSql ComandoResumoComponente(const FiltroComissaoCerimonialista& filtro);

} // namespace exq::commissions
