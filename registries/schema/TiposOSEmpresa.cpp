// The order types each company offers (funTipoOSEmpresa): a budget reads the type of a plan member
// among the types of its user's company, by the days elapsed since the waiting period.
#include "platform/db/Schema.h"

namespace {

const bool registeredTiposOSEmpresa = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1720_registries_tipo_os_empresa"),
        QStringLiteral("CREATE TABLE funTipoOSEmpresa ("
                       " idTipoOSEmpresa {{ID}},"
                       " idTipoOS INTEGER NOT NULL REFERENCES funTipoOS (idTipoOS),"
                       " idEmpresa INTEGER NOT NULL REFERENCES tbgEmpresa (idEmpresa));"
                       "CREATE UNIQUE INDEX ixFunTipoOSEmpresa ON funTipoOSEmpresa (idEmpresa, idTipoOS)"),
    });
    return true;
}();

} // namespace
