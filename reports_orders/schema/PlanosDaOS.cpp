// The plan services of each order's contract, as the deceased reports count and list them:
// vwOsServico gives a row per service of the contract, vwOsServicoUnico exactly one row per
// order, its contract's plan. An order without contract, or whose contract has no such service,
// keeps one row with an empty service, which the reports count as private.
#include "platform/db/Schema.h"
#include "reports_orders/Public.h"

namespace {

const bool registeredPlanosDaOS = [] {
    exq::db::Views::add({QString::fromLatin1(exq::reports_orders::kVwOsServico),
                         QStringLiteral("SELECT OS.idOS AS idos, T.nmTipoOS, S.dsServico, S.idServico "
                                        "FROM funOS OS "
                                        "LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS "
                                        "LEFT JOIN cntServicoContrato SC ON SC.idContrato = OS.idContrato "
                                        "LEFT JOIN cntServico S ON S.idServico = SC.idServico")});
    // The plan is the contract's unique service; of several, the lowest key, so that an order
    // is listed once.
    exq::db::Views::add({QString::fromLatin1(exq::reports_orders::kVwOsServicoUnico),
                         QStringLiteral("SELECT OS.idOS AS idos, T.nmTipoOS, S.dsServico, S.idServico "
                                        "FROM funOS OS "
                                        "LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS "
                                        "LEFT JOIN cntServico S ON S.idServico = ") +
                             exq::reports_orders::ServicoUnicoDoContrato(QStringLiteral("OS.idContrato"))});
    return true;
}();

} // namespace

QString exq::reports_orders::ServicoUnicoDoContrato(const QString& contrato)
{
    return QStringLiteral("(SELECT MIN(SC.idServico) FROM cntServicoContrato SC "
                          "JOIN cntServico U ON U.idServico = SC.idServico "
                          "WHERE SC.idContrato = %1 AND U.flUnico = 1)")
        .arg(contrato);
}
