// The group's companies (tbgEmpresa) and the administrative branches that gather the branches
// (tbgFilialAdministrativa, named by tbgFilial.idFilialAdministrativa). Each installation fills
// them; the subsystems only read them.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1120_core_empresas"),
        QStringLiteral("CREATE TABLE tbgEmpresa ("
                       " idEmpresa {{ID}},"
                       " nmRazaoSocial VARCHAR(150),"
                       " flDesativado SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixTbgEmpresa_nmRazaoSocial ON tbgEmpresa (nmRazaoSocial);"
                       "CREATE TABLE tbgFilialAdministrativa ("
                       " idFilialAdministrativa {{ID}},"
                       " nmFilialAdministrativa VARCHAR(60))"),
    });
    return true;
}();

} // namespace
