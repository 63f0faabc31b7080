#pragma once

#include "platform/db/FoldedSearch.h"

#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::contracts {

// "The plan service's name contains `texto`", without regard to case and accents: the rows of
// fnFold(dsServico) LIKE fnFold(likeContains(texto)), read through the folded name the catalog
// keeps under its index. `alias`: cntServico's name in the query, when it has one; the values
// bound are named from `parametro`. `todosOsCandidatos`: the list is not read in the service's
// name order (FoldedContains::everyCandidate).
exq::db::SqlCondition NomeDoServicoContem(exq::db::Connection& conexao, const QString& texto,
                                          const QString& alias = QString(),
                                          const QString& parametro = QStringLiteral(":busca"),
                                          bool todosOsCandidatos = false);

} // namespace exq::contracts
