// The users as the screens that show who did something read them: the person's name, the
// login (also as Usuario), when the user was deactivated, and the user's branch.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Views::add({QStringLiteral("vwUsuario"),
                         QStringLiteral("SELECT U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario, U.nmLogin, "
                                        "U.nmLogin AS Usuario, U.dtInativo, U.idFilial, F.nmFilial "
                                        "FROM segUsuario U "
                                        "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
                                        "LEFT JOIN tbgFilial F ON F.idFilial = U.idFilial")});
    return true;
}();

} // namespace
