#pragma once

#include "core/frames/ReportFilter.h"

#include <QDate>
#include <QList>

namespace exq::db {
class Dialect;
}

// What the orders and sales of a period were worth, invoiced and paid (per branch and per order
// or sale), and the payments each user recorded (every one, and the audit of cash payments made
// long after the order). 0 or an empty list narrows nothing.
namespace exq::reports_finance {

// "Tipo": both parts, the orders alone, the sales alone.
enum class TipoOSVenda { Todos, OS, Venda };
// "Tipo de Atendimento": in person, by telephone, either.
enum class Atendimento { Presencial, PorTelefone, Ambos };

struct FiltrosSinteticoDasOS {
    QDate de;
    QDate ate;
    QList<int> status; // of the orders
    QList<int> tipos;  // of the orders
    // Of the providing branch (where the order was registered); a sale's selling branch.
    int coordenador = 0;
    int empresa = 0;
    int regional = 0;
    int prestadora = 0;
    // The order's receiving branch; a sale's selling branch.
    int recebedora = 0;
    // Off: only the orders registered in one branch and received by another.
    bool prestadoraIgualRecebedora = true;
    Atendimento atendimento = Atendimento::Ambos;
    TipoOSVenda tipo = TipoOSVenda::Todos;
};
// Per providing (or selling) branch: the instalments, those paid and their sums; a branch with
// orders and sales in one row.
exq::reports::ComandoSql ConsultaSinteticoDasOS(const FiltrosSinteticoDasOS& f);

struct FiltrosAnaliticoDasOS {
    QDate de;
    QDate ate;
    int filialAdministrativa = 0; // of the registering (or selling) branch
    int filial = 0;
    int usuario = 0; // who registered the order, who sold
    Atendimento atendimento = Atendimento::Ambos;
    TipoOSVenda tipo = TipoOSVenda::Todos;
};
// A line per order or sale: what it is worth (an order net of its credit and discount, a sale
// gross), what its live instalments invoiced and what was paid of them; ordered by code.
exq::reports::ComandoSql ConsultaAnaliticoDasOS(const FiltrosAnaliticoDasOS& f);

// The filters of the payment reports, all on the branch of the user who recorded the payment.
struct FiltrosPagamentos {
    QDate de;
    QDate ate;
    int coordenador = 0;
    int empresa = 0;
    int regional = 0;
    int filialAdministrativa = 0;
    int filial = 0;
    int usuario = 0;
};
// Every payment of an order or sale instalment recorded in the period (a deleted instalment's
// too), a row each with its invoice key, by user and payment date.
exq::reports::ComandoSql ConsultaCaixaAnalitico(const FiltrosPagamentos& f);
// The order instalments paid with a cash method `dias` or more days after the order, with the
// days and the commission (10 % of the amount paid, to the cent, half away from zero).
exq::reports::ComandoSql ConsultaPagamentosAVista(const exq::db::Dialect& d, const FiltrosPagamentos& f, int dias);

} // namespace exq::reports_finance
