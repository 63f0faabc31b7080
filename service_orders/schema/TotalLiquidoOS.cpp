// The net total of each order and what its instalments launched, for every screen and report
// that compares the two. Net total: the component lines (quantity times unit value less the
// line's discount, exact in centavos), less the order's credit, its discount, its fee credit and
// the discount of its agreement in status 1 (the latest agreement when there are several).
// Launched: the invoices linked to the order that are not deleted. Lines and invoices are each
// summed on their own, never multiplied by a join.
//
// Two views give the same rows. vwTotalLiquidoOS sums each order by its own sub-queries: reading
// one order reads only its own lines. vwTotalLiquidoOSAgrupado sums each table once, grouped by
// order, and joins the sums to the orders: reading most orders at once, a server that plans the
// per-order sub-queries row by row (PostgreSQL) runs them hundreds of thousands of times.
#include "core/TabelasDaOS.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

// The parts shared by both views: a line's amount, the invoices that launch, the agreement that
// counts and how the columns are made from them.
const QString kValorDaLinha = QStringLiteral("CO.qtComponente * CO.vlComponente - CO.vlDesconto");
const QString kFaturasLancadas =
    QStringLiteral("funFaturaOS FO JOIN vwFaturaComAcordoOS_REL F ON F.idFatura = FO.idFatura AND F.flExcluida = 0");
const QString kAcordoVigente = QStringLiteral("A.idStatusAcordo = 1");

// The view over `partes`, which gives idOS, vlTotalComponente, vlCredito, vlDesconto,
// vlCreditoTaxaDoExequorio, vlDescontoAcordo and vlLancado of each order.
QString totalDasPartes(const QString& partes)
{
    return QStringLiteral("SELECT P.idOS, P.vlTotalComponente, P.vlCredito, P.vlDesconto, "
                          "P.vlCreditoTaxaDoExequorio, P.vlDescontoAcordo, "
                          "P.vlTotalComponente - P.vlCredito - P.vlDesconto - P.vlCreditoTaxaDoExequorio - "
                          "P.vlDescontoAcordo AS vlTotal, P.vlLancado FROM (") +
           partes + QStringLiteral(") P");
}

// The order's own columns, from funOS O.
const QString kDaOrdem =
    QStringLiteral("COALESCE(O.vlCredito, 0) AS vlCredito, COALESCE(O.vlDesconto, 0) AS vlDesconto, "
                   "COALESCE(O.vlCreditoTaxaDoExequorio, 0) AS vlCreditoTaxaDoExequorio");

QString porOrdem()
{
    return totalDasPartes(
        QStringLiteral("SELECT O.idOS, COALESCE((SELECT SUM(") + kValorDaLinha +
        QStringLiteral(") FROM funComponenteOS CO WHERE CO.idOS = O.idOS), 0) AS vlTotalComponente, ") + kDaOrdem +
        QStringLiteral(", COALESCE((SELECT A.vlDesconto FROM funAcordoOS A WHERE A.idOS = O.idOS AND ") +
        kAcordoVigente +
        QStringLiteral(" ORDER BY A.idAcordo DESC LIMIT 1), 0) AS vlDescontoAcordo, "
                       "COALESCE((SELECT SUM(F.vlFatura) FROM ") +
        kFaturasLancadas + QStringLiteral(" WHERE FO.idOS = O.idOS), 0) AS vlLancado FROM funOS O"));
}

QString agrupado()
{
    return totalDasPartes(
        QStringLiteral("SELECT O.idOS, COALESCE(C.vlTotalComponente, 0) AS vlTotalComponente, ") + kDaOrdem +
        QStringLiteral(", COALESCE(A.vlDesconto, 0) AS vlDescontoAcordo, COALESCE(L.vlLancado, 0) AS vlLancado "
                       "FROM funOS O "
                       "LEFT JOIN (SELECT CO.idOS, SUM(") +
        kValorDaLinha +
        QStringLiteral(") AS vlTotalComponente FROM funComponenteOS CO GROUP BY CO.idOS) C ON C.idOS = O.idOS "
                       "LEFT JOIN (SELECT FO.idOS, SUM(F.vlFatura) AS vlLancado FROM ") +
        kFaturasLancadas +
        QStringLiteral(" GROUP BY FO.idOS) L ON L.idOS = O.idOS "
                       "LEFT JOIN (SELECT A.idOS, A.vlDesconto FROM funAcordoOS A WHERE ") +
        kAcordoVigente +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM funAcordoOS B WHERE B.idOS = A.idOS AND B.idStatusAcordo = "
                       "A.idStatusAcordo AND B.idAcordo > A.idAcordo)) A ON A.idOS = O.idOS"));
}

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
    // The order's lines and instalments by order hold what the totals read: both views read the
    // indexes alone, not the rows.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1420_service_orders_indices_do_total_liquido"),
        QStringLiteral("DROP INDEX ixFunComponenteOS_OS;"
                       "CREATE INDEX ixFunComponenteOS_OS ON funComponenteOS "
                       "(idOS, idComponente, qtComponente, vlComponente, vlDesconto);"
                       "DROP INDEX ixFunFaturaOS_OS;"
                       "CREATE INDEX ixFunFaturaOS_OS ON funFaturaOS (idOS, idFatura)"),
    });

    // The invoices as the reports read them.
    exq::db::Views::add({QStringLiteral("vwFaturaComAcordoOS_REL"),
                         QStringLiteral("SELECT F.idFatura, F.vlFatura, F.flExcluida FROM cntFatura F")});

    exq::db::Views::add({QString::fromLatin1(exq::service_orders::kVwTotalLiquidoOS), porOrdem()});
    exq::db::Views::add({QString::fromLatin1(exq::service_orders::kVwTotalLiquidoOSAgrupado), agrupado()});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funAcordoOS"));
    return true;
}();

} // namespace
