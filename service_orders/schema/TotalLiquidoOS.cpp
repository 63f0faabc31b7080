// The net total of each order and what its instalments launched (vwTotalLiquidoOS), for every
// screen and report that compares the two. Net total: the component lines (quantity times
// unit value less the line's discount, exact in centavos), less the order's credit, its
// discount, its fee credit and the discount of its agreement in status 1 (the latest
// agreement when there are several). Launched: the invoices linked to the order that are not
// deleted. Each part is summed per order by its own sub-query: reading one order reads only
// its own lines, and lines and invoices are never multiplied by a join.
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

const bool registered = [] {
    // The debt agreements of an order, with the columns the net total reads.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1110_service_orders_acordos_os"),
        QStringLiteral("CREATE TABLE funAcordoOS ("
                       " idAcordo {{ID}},"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " dtAcordo {{DATETIME}},"
                       " idStatusAcordo INTEGER,"
                       " vlDesconto BIGINT);"
                       "CREATE INDEX ixFunAcordoOS_OS ON funAcordoOS (idOS, idStatusAcordo, idAcordo)"),
    });

    // The invoices as the reports read them.
    exq::db::Views::add({QStringLiteral("vwFaturaComAcordoOS_REL"),
                         QStringLiteral("SELECT F.idFatura, F.vlFatura, F.flExcluida FROM cntFatura F")});

    exq::db::Views::add(
        {QString::fromLatin1(exq::service_orders::kVwTotalLiquidoOS),
         QStringLiteral(
             "SELECT P.idOS, P.vlTotalComponente, P.vlCredito, P.vlDesconto, P.vlCreditoTaxaDoExequorio, "
             "P.vlDescontoAcordo, "
             "P.vlTotalComponente - P.vlCredito - P.vlDesconto - P.vlCreditoTaxaDoExequorio - P.vlDescontoAcordo "
             "AS vlTotal, P.vlLancado "
             "FROM (SELECT O.idOS, "
             "COALESCE((SELECT SUM(CO.qtComponente * CO.vlComponente - CO.vlDesconto) FROM funComponenteOS CO "
             "WHERE CO.idOS = O.idOS), 0) AS vlTotalComponente, "
             "COALESCE(O.vlCredito, 0) AS vlCredito, COALESCE(O.vlDesconto, 0) AS vlDesconto, "
             "COALESCE(O.vlCreditoTaxaDoExequorio, 0) AS vlCreditoTaxaDoExequorio, "
             "COALESCE((SELECT A.vlDesconto FROM funAcordoOS A WHERE A.idOS = O.idOS AND A.idStatusAcordo = 1 "
             "ORDER BY A.idAcordo DESC LIMIT 1), 0) AS vlDescontoAcordo, "
             "COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO "
             "JOIN vwFaturaComAcordoOS_REL F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
             "WHERE FO.idOS = O.idOS), 0) AS vlLancado "
             "FROM funOS O) P")});
    return true;
}();

} // namespace
