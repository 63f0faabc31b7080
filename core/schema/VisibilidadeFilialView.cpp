// The branches each user may see, with their regional and whether the branch or its company is
// deactivated (0 or 1, never Null), for the filters of the screens that list a user's branches.
// A branch without a regional comes with a Null regional.
#include "platform/db/Schema.h"

namespace {

const bool registeredVisibilidadeFilialView = [] {
    exq::db::Views::add({QStringLiteral("vwVisibilidadeFilialUsuario"),
                         QStringLiteral("SELECT VF.idUsuario, F.idRegional, R.nmRegional, F.idFilial, F.nmFilial, "
                                        "COALESCE(F.flDesativada, 0) AS flFilialDesativada, "
                                        "COALESCE(E.flDesativado, 0) AS flEmpresaDesativada "
                                        "FROM segVisibilidadeFilial VF "
                                        "JOIN tbgFilial F ON F.idFilial = VF.idFilial "
                                        "LEFT JOIN tbgRegional R ON R.idRegional = F.idRegional "
                                        "LEFT JOIN tbgEmpresa E ON E.idEmpresa = F.idEmpresa")});
    return true;
}();

} // namespace
