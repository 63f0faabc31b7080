#pragma once

#include "platform/db/FoldedSearch.h"

#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::registries {

// The names of vwComponente the catalog lists search: the component's own (nmComponente, its
// stock item's name or else its plan service's), its stock item's (nmItem) or its plan
// service's (dsServico).
enum class NomeDoComponente { Componente, Item, Servico };

// "vwComponente's `nome` contains `texto`", without regard to case and accents, over the view
// named `alias` in the query: the rows of fnFold(alias.nome) LIKE fnFold(likeContains(texto)),
// found through the folded names the stock items and plan services keep under their indexes
// (a component always names an existing item or, without one, a plan service). The values
// bound are named from `parametro`.
exq::db::SqlCondition NomeDoComponenteContem(exq::db::Connection& conexao, NomeDoComponente nome, const QString& texto,
                                             const QString& alias = QStringLiteral("C"),
                                             const QString& parametro = QStringLiteral(":busca"));

} // namespace exq::registries
