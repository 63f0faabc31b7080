/*
 * Fixes the table and column of a folded text search to the plan service's name, so callers supply
 * just the text and how their query is written.
 */
#include "contracts/BuscaDeServico.h"

namespace exq::contracts {

// Builds the condition only; the caller must put it in its query along with the bound values.
exq::db::SqlCondition NomeDoServicoContem(exq::db::Connection& conexao, const QString& texto, const QString& alias,
                                          const QString& parametro, bool todosOsCandidatos)
{
    return exq::db::FoldedSearch::contains(conexao, {.table = QStringLiteral("cntServico"),
                                                     .column = QStringLiteral("dsServico"),
                                                     .text = texto,
                                                     .alias = alias,
                                                     .parameter = parametro,
                                                     .everyCandidate = todosOsCandidatos});
}

} // namespace exq::contracts
