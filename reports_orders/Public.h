#pragma once

// What other modules use of the service-order reports. The base every report screen derives
// from (ReportScreen, ReportFilter, the date checks) is the kernel's, in core/frames.

#include <QString>

namespace exq::reports_orders {

// The observations written on the orders (idOS, dsObservacao, idUsuario, dtObservacao): a view
// over the order screen's notes.
inline constexpr const char* kFunObsInforExtra = "funObsInforExtra";

// The sub-components of the orders' component lines (idComponenteOS, idOS, idSubComponente,
// qtSubComponenteOS): a view over the lines and their sub-components.
inline constexpr const char* kVwfunSubComponenteOs = "vwfunSubComponenteOs";

// The plan services of each order's contract (idos, nmTipoOS, dsServico, idServico): a row per
// service, one row with an empty service for an order without any.
inline constexpr const char* kVwOsServico = "vwOsServico";

// Exactly one row per order (idos, nmTipoOS, dsServico, idServico): its contract's plan, the
// unique service of lowest key; empty without one.
inline constexpr const char* kVwOsServicoUnico = "vwOsServicoUnico";

// The key of the plan service vwOsServicoUnico gives the contract `contrato` (a column or key):
// of its unique services, the lowest key; Null without one.
QString ServicoUnicoDoContrato(const QString& contrato);

} // namespace exq::reports_orders
