#pragma once

// What goes with a service order when it is deleted (a granted request to delete it): every
// table whose rows belong to the order, wherever its home module is. Each module registers its
// own tables beside their migrations; a table that names an order and keeps its rows when the
// order goes (a record of what happened, a row of another system) is registered as kept. A new
// table with an idOS column takes one of the two registrations: TabelasSemDestino names the
// ones that took neither.
#include <QString>
#include <QStringList>

namespace exq::db {
class Connection;
}

namespace exq::ordens {

// The orders' own table: the root every other table of an order hangs on.
inline constexpr const char* kTabelaOS = "funOS";

// The rows of `tabela` that go with an order: those whose `coluna` holds the order's key, or,
// with `origem`, the key (`chaveOrigem`) of a row of `origem` that goes with the order itself
// (the sub-components of the order's components).
struct TabelaDaOS {
    QString tabela = {};
    QString coluna = QStringLiteral("idOS");
    QString origem = {};
    QString chaveOrigem = {};
};

// Registers a table whose rows go with the order (a static registration of its home module).
// The origin of a registered table must be registered too.
void RegistraTabelaDaOS(const TabelaDaOS& tabela);
void RegistraTabelaDaOS(const QString& tabela);
// Registers a table with an order column whose rows stay when the order goes.
void RegistraTabelaMantida(const QString& tabela);

// The statements that delete an order (bound :idOS), in an order that deletes the rows that
// hang on others before those others and the order itself last. Run them in one transaction.
QStringList ComandosDeExclusao();

// The tables of the database with an idOS column that were neither registered to go with the
// order nor as kept, in lower case and sorted.
QStringList TabelasSemDestino(exq::db::Connection& conexao);

} // namespace exq::ordens
