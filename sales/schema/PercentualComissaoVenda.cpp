// Each commissioned user's share of a sale (vwFunPercentualComissaoVenda), which the component-sale
// premium report multiplies its amounts by.
//
// A user shares in a sale when he is the commissioned user (idUsuarioComissiona) of one of its
// lines; his share is the value of his lines (quantity times value less the line's discount) over
// the value of every line that has such a user, so the shares of a sale add up to 1. Lines that
// are all worth nothing split the sale evenly among their users. The share is also given as its
// two whole sums (vlParteUsuario over vlBaseComissionada) so that the amounts multiplied by it
// stay exact; vlTotal is what the sale's live instalments were invoiced at. Each table is summed
// once, grouped by sale, and the sums joined: no sub-query per row.
#include "platform/db/Schema.h"
#include "sales/Public.h"

namespace {

QString percentualDaVenda()
{
    return QStringLiteral(
        "SELECT P.idVenda, P.idUsuario, COALESCE(T.vlTotal, 0) AS vlTotal, "
        "CASE WHEN B.vlBase > 0 THEN (1.0 * P.vlParte) / B.vlBase ELSE 1.0 / B.qtUsuarios END AS vlPercentual, "
        "CASE WHEN B.vlBase > 0 THEN P.vlParte ELSE 1 END AS vlParteUsuario, "
        "CASE WHEN B.vlBase > 0 THEN B.vlBase ELSE B.qtUsuarios END AS vlBaseComissionada "
        "FROM (SELECT idVenda, idUsuarioComissiona AS idUsuario, "
        "CAST(SUM(qtComponente * vlComponente - vlDesconto) AS BIGINT) AS vlParte "
        "FROM funComponenteVenda WHERE idUsuarioComissiona > 0 GROUP BY idVenda, idUsuarioComissiona) P "
        "JOIN (SELECT idVenda, CAST(SUM(qtComponente * vlComponente - vlDesconto) AS BIGINT) AS vlBase, "
        "COUNT(DISTINCT idUsuarioComissiona) AS qtUsuarios "
        "FROM funComponenteVenda WHERE idUsuarioComissiona > 0 GROUP BY idVenda) B ON B.idVenda = P.idVenda "
        "LEFT JOIN (SELECT FV.idVenda, CAST(SUM(F.vlFatura) AS BIGINT) AS vlTotal "
        "FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = FV.idFatura "
        "WHERE F.flExcluida = 0 GROUP BY FV.idVenda) T ON T.idVenda = P.idVenda");
}

const bool registeredPercentualComissaoVenda = [] {
    exq::db::Views::add({QString::fromLatin1(exq::sales::kVwFunPercentualComissaoVenda), percentualDaVenda()});
    return true;
}();

} // namespace
