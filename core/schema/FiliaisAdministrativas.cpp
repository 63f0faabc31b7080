// The administrative branches that gather the branches (tbgFilialAdministrativa, named by
// tbgFilial.idFilialAdministrativa). Each installation fills them; the subsystems only read them.
// The report filters list them by their own company, coordinator and regional, and leave the
// deactivated ones out.
#include "platform/db/Schema.h"

namespace {

const bool registeredFiliaisAdministrativas = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1120_core_filial_administrativa"),
        QStringLiteral("CREATE TABLE tbgFilialAdministrativa ("
                       " idFilialAdministrativa {{ID}},"
                       " nmFilialAdministrativa VARCHAR(60))"),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261216_0920_core_filial_administrativa_listas"),
        QStringLiteral(
            "ALTER TABLE tbgFilialAdministrativa ADD COLUMN idCoordenador INTEGER"
            " REFERENCES tbgCoordenador (idCoordenador);"
            "ALTER TABLE tbgFilialAdministrativa ADD COLUMN idEmpresa INTEGER REFERENCES tbgEmpresa (idEmpresa);"
            "ALTER TABLE tbgFilialAdministrativa ADD COLUMN idRegional INTEGER REFERENCES tbgRegional (idRegional);"
            "ALTER TABLE tbgFilialAdministrativa ADD COLUMN flDesativada SMALLINT NOT NULL DEFAULT 0"),
    });
    return true;
}();

} // namespace
