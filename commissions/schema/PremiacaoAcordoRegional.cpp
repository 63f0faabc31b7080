// The premium value of each regional's agreements per competence (the month before the period
// reported), read by the agreement premium report beside every row of the regional. No screen
// keeps it: a deployment loads its rows (the README says how).
#include "platform/db/Schema.h"

namespace {

const bool registeredPremiacaoAcordoRegional = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261216_1415_commissions_premiacao_acordo_regional"),
        QStringLiteral("CREATE TABLE funPremiacaoAcordoRegional ("
                       " idPremiacaoAcordoRegional {{ID}},"
                       " dtCompetencia {{DATE}} NOT NULL,"
                       " idRegional INTEGER NOT NULL REFERENCES tbgRegional (idRegional),"
                       " vlPremiacao BIGINT NOT NULL);"
                       "CREATE UNIQUE INDEX uxFunPremiacaoAcordoRegional "
                       " ON funPremiacaoAcordoRegional (dtCompetencia, idRegional)"),
    });
    return true;
}();

} // namespace
