#pragma once

#include "platform/db/SqlValue.h"
#include "registries/BuscaDeComponente.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace exq::db {
class Connection;
}

namespace exq::registries {

// A row of the component list, as its order compares it: the list goes on after it.
struct LinhaDaListaComponentes {
    QString nome;   // never Null: only a search goes on after a row, and it finds named rows
    QVariant valor; // Null for a component without a price
    qlonglong idComponente = 0;
};

// What the component registry lists.
struct CriteriosListaComponentes {
    bool somenteAtivos = true;
    std::optional<int> idComponente;      // that one component only
    std::optional<NomeDoComponente> nome; // a search: the components whose `nome` contains `texto`
    QString texto;
    int linhas = 30; // the page: the rows read at most
    // A search's rows after this one only (the rest of a list read in steps): each kind goes on
    // in its own name's order from there, as the first page's walk would have gone on.
    std::optional<LinhaDaListaComponentes> apos;
};

// The component registry's list: vwComponente's rows the criteria pick, ordered by
// nmComponente, vlComponente and idComponente, at most `linhas` of them, with the list's
// columns as the view names them.
//
// Each kind of component is paged on its own table: the stock items in their name's order (the
// index on estItem.nmItem), the plan services in theirs (on cntServico.dsServico), the
// components that name neither by key; the kinds' pages are then merged and cut again. So a
// first page or a common name reads a page of each kind instead of sorting every component.
// A search compares the kind's own folded name, so that the name-order scan filters as it goes.
struct ListaComponentes {
    QString sql;      // caps its rows itself at `linhas`
    QString contagem; // counts every row of the list, with the same values
    exq::db::SqlParams params;
};

ListaComponentes MontaListaComponentes(exq::db::Connection& conexao, const CriteriosListaComponentes& criterios);

} // namespace exq::registries
