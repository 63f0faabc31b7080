// The sub-components of the orders' component lines, each with its line's order, as the
// ceremonial sales read them.
#include "platform/db/Schema.h"
#include "reports_orders/Public.h"

namespace {

const bool registeredSubComponentesOS = [] {
    exq::db::Views::add({QString::fromLatin1(exq::reports_orders::kVwfunSubComponenteOs),
                         QStringLiteral("SELECT SCO.idComponenteOs AS idComponenteOS, CO.idOS, SCO.idSubComponente, "
                                        "SCO.qtSubComponenteOs AS qtSubComponenteOS "
                                        "FROM funSubComponenteOs SCO "
                                        "JOIN funComponenteOS CO ON CO.idComponenteOs = SCO.idComponenteOs")});
    return true;
}();

} // namespace
