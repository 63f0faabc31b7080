// What the reminders of the main window's first activation read by user: the orders each user
// registered, from a key on.
#include "platform/db/Schema.h"

namespace {

const bool registeredLembretesOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_2240_service_orders_os_por_usuario"),
        QStringLiteral("CREATE INDEX ixFunOS_UsuarioCadastro ON funOS (idUsuarioCadastro, idOS)"),
    });
    return true;
}();

} // namespace
