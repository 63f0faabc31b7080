// The orders a branch registered, by order date and by burial date: the contingency monitor
// counts, every minute on every workstation that keeps it open, a branch's orders whose order
// or burial date falls in a window of days.
#include "platform/db/Schema.h"

namespace {

const bool registeredOrdensPorFilial = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1410_service_orders_os_por_filial"),
        QStringLiteral("CREATE INDEX ixFunOS_FilialCadastro_dtOS ON funOS (idFilialCadastro, dtOS);"
                       "CREATE INDEX ixFunOS_FilialCadastro_Sepultamento ON funOS (idFilialCadastro, dtSepultamento)"),
    });
    return true;
}();

} // namespace
