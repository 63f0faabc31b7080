// The users as the screens that show who did something read them: the person's name, the
// login (also as Usuario), when the user was deactivated, and the user's branch with its
// company, coordinator, region and administrative branch (the commission and sales screens
// group by them). idPessoa repeats idUsuario for the screens that join by the person's key.
// The users drive the join (CROSS JOIN keeps SQLite's order): SQLite materialises the view
// where it stands on the right of a LEFT JOIN, and without statistics it walked every person
// to find the few users (100 ms a statement over 600,000 persons).
#include "platform/db/Schema.h"

namespace {

const bool registeredUsuarioView = [] {
    exq::db::Views::add(
        {QStringLiteral("vwUsuario"),
         QStringLiteral("SELECT U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario, U.nmLogin, "
                        "U.nmLogin AS Usuario, U.dtInativo, F.idEmpresa, F.idCoordenador, F.idRegional, "
                        "F.idFilialAdministrativa, U.idFilial, FA.nmFilialAdministrativa, F.nmFilial, "
                        "U.idPessoa "
                        "FROM segUsuario U CROSS JOIN tbgPessoa P "
                        "LEFT JOIN tbgFilial F ON F.idFilial = U.idFilial "
                        "LEFT JOIN tbgFilialAdministrativa FA "
                        "ON FA.idFilialAdministrativa = F.idFilialAdministrativa "
                        "WHERE P.idPessoa = U.idPessoa")});
    return true;
}();

} // namespace
