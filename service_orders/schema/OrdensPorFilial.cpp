// The orders a branch registered, by order date and by burial date: the contingency monitor
// counts, every minute on every workstation that keeps it open, a branch's orders whose order
// or burial date falls in a window of days. The services-per-day report counts, for each day of a
// period, the orders opened or buried that day at any branch: the burial date alone.
#include "platform/db/Schema.h"

namespace {

const bool registeredOrdensPorFilial = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1410_service_orders_os_por_filial"),
        QStringLiteral("CREATE INDEX ixFunOS_FilialCadastro_dtOS ON funOS (idFilialCadastro, dtOS);"
                       "CREATE INDEX ixFunOS_FilialCadastro_Sepultamento ON funOS (idFilialCadastro, dtSepultamento)"),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261216_1400_service_orders_os_sepultamento"),
        QStringLiteral("CREATE INDEX ixFunOS_Sepultamento ON funOS (dtSepultamento)"),
    });
    return true;
}();

} // namespace
