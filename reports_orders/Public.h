#pragma once

// What other modules use of the service-order reports. The base every report screen derives
// from (ReportScreen, ReportFilter, the date checks) is the kernel's, in core/frames.

namespace exq::reports_orders {

// The observations written on the orders (idOS, dsObservacao, idUsuario, dtObservacao): a view
// over the order screen's notes.
inline constexpr const char* kFunObsInforExtra = "funObsInforExtra";

// The sub-components of the orders' component lines (idComponenteOS, idOS, idSubComponente,
// qtSubComponenteOS): a view over the lines and their sub-components.
inline constexpr const char* kVwfunSubComponenteOs = "vwfunSubComponenteOs";

} // namespace exq::reports_orders
