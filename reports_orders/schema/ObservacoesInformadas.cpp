// The observations users wrote on the orders, as the observation report reads them: the order
// screen keeps them in funObservacaoOS, one row per note with its author.
#include "platform/db/Schema.h"
#include "reports_orders/Public.h"
#include "service_orders/Public.h"

namespace {

const bool registeredObservacoesInformadas = [] {
    exq::db::Views::add({QString::fromLatin1(exq::reports_orders::kFunObsInforExtra),
                         QStringLiteral("SELECT O.idOS, O.dsObservacao, O.idUsuario, O.dtObservacao FROM ") +
                             QLatin1String(exq::service_orders::kFunObservacaoOS) + QStringLiteral(" O")});
    return true;
}();

} // namespace
