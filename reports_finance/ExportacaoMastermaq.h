#pragma once

// The accounting export: the service orders of a selection written as the three files the
// outside accounting system imports (SRC.txt, FMVIM.txt, FMVI2.txt), line n of each for the
// same order, in the order of the orders' numbers. Reads the database, writes the folder; no
// widgets, no session.

#include "core/frames/ReportFilter.h"
#include "reports_finance/ArquivosEmConjunto.h"
#include "reports_finance/RegistrosMastermaq.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace exq::db {
class Connection;
}

namespace exq::reports_finance {

// The file names, in the order of their lines' writers.
QStringList ArquivosMastermaq();

struct FiltroMastermaq {
    // The orders' dates, whole days; none: every date.
    std::optional<QDate> de;
    std::optional<QDate> ate;
    std::optional<qlonglong> cdOS;
    // The branch where the orders were registered; Null: every branch.
    QVariant idFilialCadastro;
};

// One row per order, ordered by its number.
exq::reports::ComandoSql ConsultaMastermaq(const FiltroMastermaq& filtro);

// The three files written whole under temporary names of their folder, not yet under their own:
// `arquivos->conclui()` gives them their names; dropped, they go and the folder is as it was.
struct MastermaqEscrita {
    std::unique_ptr<ArquivosEmConjunto> arquivos;
    int ordens = 0;
};

// Writes the three files under temporary names of `pasta`, each order as it is read (a year
// need not fit in memory), and puts them on the disk. Nothing when `cancelada` says so between
// two orders (its statement interrupted meanwhile): what was written goes. An order the layout
// cannot hold (see RecusaDaOrdem) or a file that cannot be written throws ErroDeGravacao, a
// database error exq::db::DbError; the folder is then as it was.
std::optional<MastermaqEscrita> EscreveMastermaq(exq::db::Connection& conexao, const FiltroMastermaq& filtro,
                                                 const QString& pasta, const std::function<bool()>& cancelada = {});

// Writes the three files into `pasta`, replacing those of the same names only once all three
// are whole; gives the number of orders. An order the layout cannot hold (see RecusaDaOrdem)
// or a file that cannot be written throws ErroDeGravacao and leaves the folder as it was; a
// database error throws exq::db::DbError, likewise.
int ExportaMastermaq(exq::db::Connection& conexao, const FiltroMastermaq& filtro, const QString& pasta);

} // namespace exq::reports_finance
