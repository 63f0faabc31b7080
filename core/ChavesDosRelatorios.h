#pragma once

// Catalog rows that reports of more than one subsystem test by key. A deployment may number its
// rows otherwise, so each key is a deployment setting ("Relatorios/..." in Implantacao.ini),
// seeded with the system's own number and read through its function here, never written into a
// statement: each is bound.
#include <QList>
#include <QString>

namespace exq::reports {

// The setting names, for the administrator's documentation and the tests.
inline constexpr char kChaveServicoForaDasOrdens[] = "Relatorios/ServicoForaDasOrdens";
inline constexpr char kChaveFormasSemCorteDeAtraso[] = "Relatorios/FormasPagamentoSemCorteDeAtraso";
inline constexpr char kChaveTipoOSDoacao[] = "OrdemServico/TipoOSDoacao";

// The plan service (cntServico) whose components the ceremonial sales and premiums leave out of
// the orders' figures and keep in the sales' (seeded 1393). A setting that is not a whole
// number stops the report with a message naming it.
int ServicoForaDasOrdens();

// The payment methods (tbgFormaPagamento) whose instalments never lose a premium for being paid
// late (seeded 18 and 22), a list separated by commas. A setting that lists none keeps the
// system's methods; a deployment without such methods names one it does not use (0).
QList<int> FormasPagamentoSemCorteDeAtraso();

// The order type (funTipoOS) of donations (seeded 7), which the order screen, its reports and
// the supervision's launch monitor all leave out of what is still to launch. A setting that is
// not a number keeps the system's type.
int TipoOSDoacao();

} // namespace exq::reports
