// The ceremony of an order: its columns of funOS, stored apart from the order's save by the
// tab "Cerimonial".
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// Retorno -1 when the order does not exist. The author (@nmUsuarioConectado,
// @idUsuarioConectado) is accepted; the ceremony keeps no author of its own.
void spuCerimonial(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("UPDATE funOS SET dtCerimonial = :dt, idReligiaoCerimonial = :rel, "
                                             "nmCelebranteCerimonial = :cel, nmSolicitanteCerimonial = :sol, "
                                             "cdTelSolicitaCerimonial = :tel, nmCantorCerimonial = :can, "
                                             "nmViolinoCerimonial = :vio, dsCerimonial = :ds WHERE idOS = :id"),
                              {{":dt", c.in(QStringLiteral("@dtCerimonial"))},
                               {":rel", c.in(QStringLiteral("@idReligiaoCerimonial"))},
                               {":cel", c.in(QStringLiteral("@nmCelebranteCerimonial"))},
                               {":sol", c.in(QStringLiteral("@nmSolicitanteCerimonial"))},
                               {":tel", c.in(QStringLiteral("@cdTelSolicitaCerimonial"))},
                               {":can", c.in(QStringLiteral("@nmCantorCerimonial"))},
                               {":vio", c.in(QStringLiteral("@nmViolinoCerimonial"))},
                               {":ds", c.in(QStringLiteral("@dsCerimonial"))},
                               {":id", c.in(QStringLiteral("@idOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredCerimonialOS = [] {
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::service_orders::kSPUfunOS_Cerimonial), spuCerimonial});
    return true;
}();

} // namespace
