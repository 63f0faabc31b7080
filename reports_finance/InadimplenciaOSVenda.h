#pragma once

#include "core/frames/ReportFilter.h"

#include <QDate>
#include <QDateTime>

namespace exq::db {
class Dialect;
}

// Delinquency seen from the orders and sales of a period, and from the plan contracts under
// which orders were rendered. Each report says on its own what overdue means:
// - the orders and sales with an overdue instalment: a live, unpaid instalment whose due date
//   is before the server's instant (an instalment due today is overdue);
// - the orders under a contract whose current standing is a default one (3, 4, 5 or 7);
// - the after-service default: the contract's oldest overdue instalment (by the server's day)
//   falls due after the order's day plus three calendar months.
namespace exq::reports_finance {

// The filters of the orders and sales with an overdue instalment; 0 narrows nothing.
struct FiltrosOSVendaInadimplentes {
    QDate de;
    QDate ate;
    QDateTime agora; // the server's instant
    int coordenador = 0;
    int empresa = 0;
    int regional = 0;
    int filialAdministrativa = 0;
    // The receiving branch of an order, the selling branch of a sale.
    int filialRecebedora = 0;
};

// One line per order or sale: the orders with a debt agreement, the other orders (both only
// with their deceased and requester), then the sales; ordered by branch and code.
exq::reports::ComandoSql ConsultaInadimplenciaAnalitica(const FiltrosOSVendaInadimplentes& f);
// The same orders and sales summed per branch, a row per branch and part (agreement orders,
// other orders, sales), orders without deceased or requester counted too.
exq::reports::ComandoSql ConsultaInadimplenciaSintetica(const FiltrosOSVendaInadimplentes& f);

// The orders of a period under a contract in a default standing, with holder and standing.
struct FiltrosClientesInadimplentes {
    QDate de;
    QDate ate;
    int coordenador = 0;
    int filialAdministrativa = 0;
    int filial = 0; // the order's receiving branch
};
exq::reports::ComandoSql ConsultaOSParaClientesInadimplentes(const FiltrosClientesInadimplentes& f);

// The right that opens "Inadimplência - Pós Serviço" from the menu and lets a run list anything.
inline constexpr qint64 kDireitoInadimplenciaPosServico = 113052361;

// The orders whose contract fell into default after the service, of the contracts whose branch
// `usuario` sees. The branch filters read the contract's branch. An invalid end date sets no
// upper bound.
struct FiltrosPosServico {
    int usuario = 0;
    QDate de;
    QDate ate;
    int regional = 0;
    int filialAdministrativa = 0;
    int filial = 0;
};
exq::reports::ComandoSql ConsultaInadimplenciaPosServico(const exq::db::Dialect& d, const FiltrosPosServico& f);

} // namespace exq::reports_finance
