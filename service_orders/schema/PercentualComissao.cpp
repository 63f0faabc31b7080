// Each commissioned user's share of an order (vwFunPercentualComissao), which the premium reports
// multiply their amounts by.
//
// A user shares in an order when he is the commissioned user (idUsuarioComissiona) of one of its
// component lines; his share is the value of his lines (quantity times value less the line's
// discount) over the value of every line that has such a user, so the shares of an order add up
// to 1. Lines that are all worth nothing split the order evenly among their users. The share is
// also given as its two whole sums (vlParteUsuario over vlBaseComissionada) so that the amounts
// multiplied by it stay exact; vlTotal is what the order's live instalments were invoiced at.
// Each table is summed once, grouped by order, and the sums joined: no sub-query per row.
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

QString percentualDaOrdem()
{
    return QStringLiteral(
        "SELECT P.idOS, P.idUsuario, COALESCE(T.vlTotal, 0) AS vlTotal, "
        "CASE WHEN B.vlBase > 0 THEN (1.0 * P.vlParte) / B.vlBase ELSE 1.0 / B.qtUsuarios END AS vlPercentual, "
        "CASE WHEN B.vlBase > 0 THEN P.vlParte ELSE 1 END AS vlParteUsuario, "
        "CASE WHEN B.vlBase > 0 THEN B.vlBase ELSE B.qtUsuarios END AS vlBaseComissionada "
        "FROM (SELECT idOS, idUsuarioComissiona AS idUsuario, "
        "CAST(SUM(qtComponente * vlComponente - vlDesconto) AS BIGINT) AS vlParte "
        "FROM funComponenteOS WHERE idUsuarioComissiona > 0 GROUP BY idOS, idUsuarioComissiona) P "
        "JOIN (SELECT idOS, CAST(SUM(qtComponente * vlComponente - vlDesconto) AS BIGINT) AS vlBase, "
        "COUNT(DISTINCT idUsuarioComissiona) AS qtUsuarios "
        "FROM funComponenteOS WHERE idUsuarioComissiona > 0 GROUP BY idOS) B ON B.idOS = P.idOS "
        "LEFT JOIN (SELECT FO.idOS, CAST(SUM(F.vlFatura) AS BIGINT) AS vlTotal "
        "FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
        "WHERE F.flExcluida = 0 GROUP BY FO.idOS) T ON T.idOS = P.idOS");
}

const bool registeredPercentualComissao = [] {
    exq::db::Views::add({QString::fromLatin1(exq::service_orders::kVwFunPercentualComissao), percentualDaOrdem()});
    return true;
}();

} // namespace
