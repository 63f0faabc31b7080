#pragma once

// The list of sales and its searches, as SQL: criteria in, bound SQL out. No widgets, no
// session. The list is read newest first (dtVenda, ties by the higher key); browsing shows
// the latest page, a search every match up to the list's cap.

#include "platform/db/FoldedSearch.h"
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace exq::db {
class Connection;
}

namespace exq::sales {

// The items of "Localizar por", in their order.
enum class LocalizaVendaPor {
    CodigoVenda = 0,
    NomeComprador = 1,
    DataVenda = 2,
    NumeroOS = 3,
    Filial = 4,
    Atendente = 5,
    // Searched by the printed sale form's screen alone.
    CpfCliente = 6,   // the client's CPF, its digits
    NomeFalecido = 7, // "contains", the deceased of the sale's order
};

// The rows the browsing list shows.
inline constexpr int kVendasDaLista = 100;

// How a search by a person's name (client or attendant) reads its page's keys.
enum class PaginaDoNome {
    // The sales of the keys of the persons found, newest first: the engine chooses between the
    // (person, date) index and the walk of every sale newest first.
    PelasChaves,
    // PostgreSQL: each person found gives at most a page of its newest sales by the (person,
    // date) index, and the page is the newest of those. Left to itself the planner joins every
    // sale of the name's persons (a parallel scan of the sales) before it sorts them. SQLite,
    // which has no lateral join, reads this form as PelasChaves.
    PorPessoa,
    // A common name: the sales newest first (the date index), each one's person looked up and
    // its name compared, until the page is full.
    Caminhando,
};

struct CriteriosListaVendas {
    qint64 idVenda = 0;    // above 0: that sale alone (the other criteria are not used)
    bool buscando = false; // a search by `localizaPor` and `texto`
    LocalizaVendaPor localizaPor = LocalizaVendaPor::CodigoVenda;
    QString texto;               // as typed
    int limite = kVendasDaLista; // rows of the page read
    // A search by the client's or the attendant's name: how the page's keys are read
    // (FormaDaPaginaDoNome chooses). The page holds the same sales whichever it is.
    PaginaDoNome paginaDoNome = PaginaDoNome::PelasChaves;
    // PostgreSQL, PorPessoa: the keys of the persons the name's count found, as an array's text
    // ("{7,12}"), which the page reads instead of the name's condition (EscolhePaginaDoNome).
    // Empty: the page reads the name's condition itself.
    QString pessoasDoNome = {};
    // SQLite, a name the index narrowed to its few candidates when the form was chosen
    // (EscolhePaginaDoNome): the name's condition on tbgPessoa X, with its values, which the
    // list reads instead of asking the index again. Empty: the list asks the index itself.
    db::SqlCondition nomeNoIndice = {};
};

// A name held by at least this many persons is "common": its sales fill a page among the
// newest sales long before the walk would have gathered every sale of those persons: 20,000 on
// PostgreSQL, 40,000 on SQLite, where a name's sales cost less to gather by their keys (each
// engine's break-even as measured on 600,000 persons and a million sales).
int NomesComunsVendas(const db::Connection& conexao);

// A search by the client's or the attendant's name: whether at least NomesComunsVendas persons
// hold the text (the empty text is common, and so is a text too short for a trigram when the
// names' characters are not indexed). PostgreSQL counts the names the search finds; SQLite
// counts them in the name's search indexes, unless the name's condition reads only the index's
// few candidates (far fewer than NomesComunsVendas). False for the other criteria, without
// reading the database.
bool NomeComumDasVendas(db::Connection& conexao, const CriteriosListaVendas& criterios);
// The form of the page for these criteria: Caminhando for a common name; for any other name
// PorPessoa on PostgreSQL and PelasChaves on SQLite; PelasChaves for the other criteria (without
// reading the database).
PaginaDoNome FormaDaPaginaDoNome(db::Connection& conexao, const CriteriosListaVendas& criterios);
// Sets the form as FormaDaPaginaDoNome chooses it and, for PorPessoa, the persons the same count
// found: the name's index is then read once, by the count, not again by the page.
void EscolhePaginaDoNome(db::Connection& conexao, CriteriosListaVendas& criterios);

// The list reads the page's keys first, by the criterion's own index, and then the page's
// columns: a criterion on a joined name would leave the engine only the walk of every sale
// newest first. `linhas`: the columns, the page's keys ("FROM (...) K"), the joins, the order.
struct ListaVendasMontada {
    // Not empty when the typed text cannot be searched: the message, and nothing runs.
    QString recusa;
    QStringList linhas;
    QString contagem; // counts every sale the criteria find, with the same values
    db::SqlParams params;
    QString sql() const { return linhas.join(QLatin1Char('\n')); }
};

ListaVendasMontada MontaListaVendas(db::Connection& conexao, const CriteriosListaVendas& criterios);

// "Localizar Venda": by the sale's number (0), its order's number (1) or the client's name (2,
// "contains"); any other item lists every sale. Newest first; the caller caps the rows.
ListaVendasMontada MontaLocalizaVenda(db::Connection& conexao, int item, const QString& texto);

inline constexpr const char* kInformeNumero = "Informe um número válido.";
inline constexpr const char* kInformeData = "Informe uma data válida.";

// "dd/mm/aaaa" typed into the search box, or an invalid date.
QDate DataDigitada(const QString& texto);
// The digits of a typed number (blanks around it allowed), or empty when it is not one.
QString NumeroDigitado(const QString& texto);

} // namespace exq::sales
