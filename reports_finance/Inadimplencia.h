#pragma once

#include "core/frames/ReportFilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace exq::db {
class Connection;
class Dialect;
} // namespace exq::db

// The delinquency of service orders: which open instalments put an order in default, their
// delay bands, and the statements of the report, its ranking, its collection notes and the
// collector's sheet. Every rule compares a stored due date with a day bound once from the
// server's clock, so the due-date index and the orders' keys serve it.
namespace exq::reports_finance {

// The days after the due date beyond which an own instalment puts its order in default.
inline constexpr int kParametroDiasVencidos = 741;
// Lets a user list own instalments due five years ago or earlier.
inline constexpr qint64 kDireitoInadimplencia5Anos = 113052085;

// The filters of a run, as the screen collected them; 0 or an empty list narrows nothing.
struct FiltrosInadimplencia {
    QDate hoje;           // the server's date
    int diasVencidos = 0; // parameter 741
    bool incluir5Anos = false;
    int empresa = 0;
    int coordenador = 0;
    QList<int> regionais;
    QList<int> filiaisAdministrativas;
    // The user whose branches scope the run: an order counts when its receiving or registering
    // branch is one `usuario` sees, closed or merged ones included (a debt outlives its branch;
    // the active flag only decides what the screen offers for ticking).
    int usuario = 0;
    // The ticked branches, which narrow that further in the same way; empty: none ticked.
    QList<int> filiais;
    int cidade = 0;
    int bairro = 0;
    int distrito = 0;
    int atendente = 0;
    QDate de;  // the first due day listed
    QDate ate; // the last one; invalid: no bound (report), before today (sheet)
    bool comFoneSMS = true;
    bool semFoneSMS = false;
    bool comTelefone = false;
    bool rankingAlfabetico = false;
};

// The value of parameter 741, or nothing when its row is missing or holds no value.
std::optional<int> DiasVencidos(exq::db::Connection& conn);

// The report's rows as they are read by the ranking and the notes: both parts, unordered.
exq::reports::ComandoSql ConsultaDetalhe(const exq::db::Dialect& d, const FiltrosInadimplencia& f);
// The open instalments of the orders in default, own and agreement ones (one row each, with
// idFatura), ordered by order and due date; flUltimaDaOS marks each order's last row, under
// which its notes print.
exq::reports::ComandoSql ConsultaRelatorio(const exq::db::Dialect& d, const FiltrosInadimplencia& f);
// The branches by their open total (or by name), over the report's rows; qtdOS counts rows.
exq::reports::ComandoSql ConsultaRanking(const exq::db::Dialect& d, const FiltrosInadimplencia& f);
// The collection notes of one order of the report, by date, read under the order's last row
// (:idOS, :flUltimaDaOS, bound by the template from the report's row).
exq::reports::ComandoSql ConsultaNotasDaOS();
// The collector's sheet: own rows first, then agreement rows, by order and due date.
exq::reports::ComandoSql ConsultaPlanilha(const exq::db::Dialect& d, const FiltrosInadimplencia& f);

} // namespace exq::reports_finance

namespace exq::reports_finance {

// The collection notes written on orders in whole days, by the order's receiving branch, its
// administrative branch and the note's author (0: any). A note is listed also when its order
// has no requester or street, or its author is no longer a user.
exq::reports::ComandoSql ConsultaHistoricoCobranca(const QDate& de, const QDate& ate, int filialRecebedora,
                                                   int filialAdministrativa, int usuario);

} // namespace exq::reports_finance
