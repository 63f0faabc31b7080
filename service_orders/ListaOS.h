#pragma once

// The list of service orders and its searches, as SQL: criteria in, bound SQL out. No
// widgets, no session: the screen runs what this gives (`NomeComum` alone reads the database).
//
// The page of order keys is chosen first (newest dtOS first, ties by the higher key), with
// only the joins its filter needs; the order's columns, its people, names and the texts of
// the contract's services are joined afterwards for the rows of that page alone.

#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <QStringList>

namespace exq::service_orders {

// The items of "Localizar por", in their order.
enum class LocalizaPor {
    NumeroOS = 0,
    NomeSolicitante = 1,
    NomeFalecido = 2,
    CodigoContrato = 3,
    DataOS = 4,
    FilialDestino = 5,
};

struct CriteriosListaOS {
    db::Engine engine = db::Engine::Sqlite;
    int idOS = 0;          // above 0: that order alone (the other criteria are not used)
    bool buscando = false; // a search by `localizaPor` and `texto`
    LocalizaPor localizaPor = LocalizaPor::NumeroOS;
    QString texto;   // as typed
    int limite = 25; // rows of the page
    // A name search whose text begins many names (`NomeComum`): the page walks the orders
    // newest first and stops when it is full, instead of gathering every order of those names.
    bool nomeComum = false;
    // The rows after a page already read (the list's second step): those that follow, in the
    // list's order, the order whose key this is (the page's last row), at most `limite`; 0 reads
    // from the first row. `aposSemData` says that order has no date.
    qlonglong aposIdOS = 0;
    bool aposSemData = false;
};

struct ListaOSMontada {
    // Empty when the typed text cannot be searched: `recusa` says why, and nothing runs.
    QString recusa;
    QStringList linhas; // the page with its columns, ordered
    db::SqlParams params;
    // The page's keys alone (idOS, dtOS), in the list's order, and their values: for the first
    // page of a search by a name's or a branch's beginning, which reads them first and then its
    // columns for those keys (ColunasDasChaves). Empty for the other lists.
    QString chaves;
    db::SqlParams paramsDasChaves;
    // How PostgreSQL plans these statements (the page, its keys, the rows after it): one plan
    // kept for every value where it serves every value as well as a plan for each (see
    // db::Connection::Plan). The page's columns by their keys keep one plan always.
    db::Connection::Plan plano = db::Connection::Plan::ForValues;
    QString contagem; // the rows of the whole result (beyond the page)
    db::SqlParams paramsContagem;
    QString sql() const { return linhas.join(QLatin1Char('\n')); }
};

ListaOSMontada MontaListaOS(const CriteriosListaOS& criterios);

// The columns of the orders whose keys are given, in the list's order: the page of `chaves`
// read. The statement has `kChavesDaPagina` slots for up to as many keys, so that one prepared
// statement serves every page; the slots left over repeat the last key (all Null without a key:
// the columns without a row).
inline constexpr int kChavesDaPagina = 50;
struct ColunasDasOS {
    QString sql;
    db::SqlParams params;
};
ColunasDasOS ColunasDasChaves(db::Engine engine, const QList<qlonglong>& chaves);

// Whether at least `kNomesComuns` persons have a name that begins with `texto` (without regard
// to case and accents): read from the folded name's index, it stops at that many.
inline constexpr int kNomesComuns = 20000;
bool NomeComum(db::Connection& conexao, const QString& texto);

// The messages of a text that cannot be searched.
inline constexpr const char* kInformeNumero = "Informe um número válido.";
inline constexpr const char* kInformeData = "Informe uma data válida.";

// "dd/mm/aaaa" typed into the search box, or an invalid date.
QDate DataDigitada(const QString& texto);

} // namespace exq::service_orders
