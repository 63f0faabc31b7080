// The orders still open or executed (status 1 or 2), newest first: the open-orders monitor
// refreshes every minute on every workstation and reads only these few rows of funOS.
#include "platform/db/Schema.h"

namespace {

const bool registeredOrdensAbertas = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1245_service_orders_os_abertas"),
        QStringLiteral("CREATE INDEX ixFunOS_Abertas ON funOS (dtOS, idOS) WHERE idStatusOS IN (1, 2)"),
    });
    return true;
}();

} // namespace
