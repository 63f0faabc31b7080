// The administrative branches that gather the branches (tbgFilialAdministrativa, named by
// tbgFilial.idFilialAdministrativa). Each installation fills them; the subsystems only read them.
#include "platform/db/Schema.h"

namespace {

const bool registeredFiliaisAdministrativas = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1120_core_filial_administrativa"),
        QStringLiteral("CREATE TABLE tbgFilialAdministrativa ("
                       " idFilialAdministrativa {{ID}},"
                       " nmFilialAdministrativa VARCHAR(60))"),
    });
    return true;
}();

} // namespace
