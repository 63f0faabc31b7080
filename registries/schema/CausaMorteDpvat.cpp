// The DPVAT flag of the causes of death, set one cause at a time by the DPVAT screen.
#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"

namespace {

const bool registeredCausaMorteDpvat = [] {
    // Sets the DPVAT flag of one cause; a cause that no longer exists answers -1.
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(exq::registries::kSPUfunCausaMorteDpvat), [](exq::db::ProcedureCall& call) {
             const int linhas =
                 call.exec(QStringLiteral("UPDATE FunCausaMorte SET flDPVAT = :fl "
                                          "WHERE idCausaMorte = :id"),
                           {{QStringLiteral(":fl"), exq::db::asBool(call.in(QStringLiteral("@flDPVAT"))) ? 1 : 0},
                            {QStringLiteral(":id"), call.in(QStringLiteral("@idCausaMorte"))}});
             call.setRetorno(linhas > 0 ? 1 : -1);
         }});
    return true;
}();

} // namespace
