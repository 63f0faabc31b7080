#pragma once

// The search of "Localizar Ordem de Serviço" as SQL: the mode, the item of "Localizar por" and
// the typed text in, one bound statement out. Every value is bound: codes as numbers (the sale
// code as the digits of its number), the contract code as text, CPF and CNPJ as their digits,
// names by "contains" without regard to case and accents through the folded name's index
// (wildcards and quotes are plain text). At most kLimiteLocalizaOS rows, newest first.

#include "core/frames/ReportFilter.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlGridModel.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <memory>
#include <optional>

class QSqlRecord;

namespace exq::service_orders {

// The items of "Localizar por", in their order.
enum class LocalizaOSPor {
    CodigoContrato = 0,
    CodigoOSVenda = 1,
    CPFSolicitante = 2,
    CNPJSolicitante = 3,
    NomeSolicitante = 4,
    NomeFalecido = 5,
};

inline constexpr int kLimiteLocalizaOS = 1000;

// On PostgreSQL the search of every order (or sale) by a name first walks the newest orders (or
// sales) for its first page: kCaminhadaCurtaLocalizaOS of them, and, when the name is found there
// as often as a page within kCaminhadaLocalizaOS needs, on to at most kCaminhadaLocalizaOS (a
// name held by one in forty fills the page within them). When the walk stops without a full
// page, a name held by at least kNomesComunsLocalizaOS persons is "common": the orders (or sales)
// are still walked newest first until the page is full, instead of gathering every order of
// them; one held by fewer has the keys of its persons read first, in the short walk's statement
// when that walk tells the name is not walked on (with the keys of their rows).
// On SQLite a name that many persons hold is walked too, as the count of its persons in the
// name's search index tells (PessoasDeUmNomeCaminhadoSqlite; among the orders with an agreement,
// kNomesComunsLocalizaOS): otherwise its persons are read first. After a walked name's first
// page its rest walks on, or gathers the rows of its persons when the page's walk went far
// enough for that to cost less (with a text of a trigram or more; among every order or sale,
// as the walk's rows weigh against the table's, counted once in a while).
inline constexpr int kCaminhadaCurtaLocalizaOS = 250;
inline constexpr int kCaminhadaLocalizaOS = 2000;
inline constexpr int kNomesComunsLocalizaOS = 20000;

// SQLite: how many persons holding a name make the walk of the newest orders (or sales) the faster
// way to the first page. Held by one person in kCaminhadaLocalizaOS / the first page's rows (one in
// forty), a name fills its page within kCaminhadaLocalizaOS rows walked, each one's person looked
// up by its key; reading its persons first reads every one of them and every row of theirs, sorted,
// before the first. So on a table of tens of thousands of persons a name of a few thousand is
// walked, where the fixed count of a common name would have them all read. At most
// kNomesComunsLocalizaOS, at least one. The persons are counted once in a while for each session,
// and again after it wrote persons.
qint64 PessoasDeUmNomeCaminhadoSqlite(db::Connection& conexao);

struct BuscaLocalizaOS {
    bool venda = false; // the sales (funVenda) instead of the orders
    // Only orders that have a debt agreement (funAcordoOS); never with `venda`.
    bool comAcordo = false;
    LocalizaOSPor por = LocalizaOSPor::CodigoOSVenda;
    QString texto; // as typed (CPF and CNPJ may carry their mask)
};

// A statement the search ran while it was made, with its values and how PostgreSQL planned it.
struct ComandoRodado {
    QString sql;
    db::SqlParams params;
    db::Connection::Plan plano = db::Connection::Plan::ForValues;
};

// The list is read in two steps (exq::frames::ListaEmEtapas): its first page, then the rows
// after the page's last one, up to kLimiteLocalizaOS in all; or in one (see emUmaEtapa).
struct ConsultaLocalizaOS {
    // The whole list in one statement: what the two steps read together. Empty: nothing can
    // match (no statement need run).
    QString sql;
    db::SqlParams params;

    // The first page: the first rows of `sql`, in its order (on PostgreSQL, for a name whose
    // newest rows a walk found while the statement was made, those rows by their keys; for a
    // gathered list, the rows of its first keys); every row of `sql` with emUmaEtapa.
    reports::ComandoSql PrimeiraPagina() const;
    // PrimeiraPagina's rows, when they were read while the statement was made (PostgreSQL: by the
    // statement that chose their keys, as a name's short walk, or else by PrimeiraPagina's own,
    // with one plan kept for any values): the grid shows them without reading them again.
    std::optional<db::ReadRows> paginaLida;
    // The statements run while this one was made, in their order (on PostgreSQL a name's walks,
    // which may read the first page too, or its persons and the list's keys, then the first page
    // unless read already).
    QList<ComandoRodado> rodados;
    // The rows of `sql` after the first page, given the page's last row. A gathered list's rest
    // is the rows of its other keys, read while the statement was made, whatever that row
    // (planned Generic).
    reports::ComandoSql Restante(const QSqlRecord& ultimaDaPagina) const;

    // A gathered list no longer than the page, or on PostgreSQL the list of a name the sample of
    // names tells held by a few persons (its every row read with them), is read in one step:
    // there is no rest.
    bool emUmaEtapa = false;

    // What the first page's and the rest's statements are made of: their texts are made only
    // when asked for, as a list that fits its first page never reads the rest. Shared by the
    // copies.
    struct Comandos;
    std::shared_ptr<const Comandos> comandos;
};

// Builds the statement. Reads the database only for a name: the keys of its persons (unless it
// is common: on PostgreSQL as the walk of the newest rows tells, or among the orders with an
// agreement as a sample of the persons' names does, on SQLite as the count of its persons in the
// name's search index does, kept while no row changes), which both
// steps of the list then bind instead of searching the name again, and a gathered list's keys
// (see ConsultaLocalizaOS::Restante). Among the orders with an agreement a name gathers the
// orders of its persons and keeps those with one; only a common text too short for the trigram
// index walks those orders (SQLite) and compares each one's person.
ConsultaLocalizaOS MontaLocalizaOS(db::Connection& conexao, const BuscaLocalizaOS& busca);

} // namespace exq::service_orders
