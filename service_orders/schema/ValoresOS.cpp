// What each order is worth beside what was launched and paid for it, as the value reports read
// it (vwOS_Valores), and the names of the payment methods of its instalments
// (fnFormaPagamentoOS).
//
// The view reads the sums the order keeps in its own row (vlSomaComponentes: quantity times
// unit value less the line's discount; vlSomaLancada: the instalments not deleted, agreement
// ones included), so a month of orders reads no line and no invoice for them. Only the amount
// paid is summed per row, from the order's own links to its invoices: never a grouping over
// every invoice.
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

// The paid instalments not deleted of funOS O; an instalment without a payment date adds
// nothing, whatever its paid amount holds. Cents stay whole numbers on PostgreSQL, whose sums of
// integers are decimals.
const QString kPagoDaOrdem =
    QStringLiteral("CAST(COALESCE((SELECT SUM(F.vlPago) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                   "FO.idFatura WHERE FO.idOS = O.idOS AND F.flExcluida = 0 AND F.dtPago IS NOT NULL), 0) AS BIGINT)");

QString valoresDaOrdem()
{
    return QStringLiteral("SELECT O.idOS, O.cdOS, O.dtOS, O.idFilialCadastro, O.idFilialDestino, O.idTipoOS, "
                          "O.vlSomaComponentes AS vlOS, O.vlSomaLancada AS VlLancado, "
                          "COALESCE(O.vlCredito, 0) AS vlCredito, "
                          "COALESCE(O.vlCreditoTaxaDoExequorio, 0) AS vlCreditoTaxaDoExequorio, "
                          "COALESCE(O.vlDesconto, 0) AS vlDesconto, ") +
           exq::service_orders::DescontoDoAcordoVigente(QStringLiteral("O.idOS")) +
           QStringLiteral(" AS vlDescontoAcordo, ") + kPagoDaOrdem + QStringLiteral(" AS vlPago FROM funOS O");
}

const bool registeredValoresOS = [] {
    exq::db::Views::add({QString::fromLatin1(exq::service_orders::kVwOS_Valores), valoresDaOrdem()});
    exq::db::SqlFunctions::add({
        .name = QString::fromLatin1(exq::service_orders::kFnFormaPagamentoOS),
        .argc = 1,
        .body = {},
        .deterministic = false,
        .query = QStringLiteral("SELECT ") +
                 exq::service_orders::FormasDePagamentoDaOS(exq::db::Engine::Sqlite, QStringLiteral("?1")),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261216_1120_service_orders_formas_de_pagamento_os"),
        QString(),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnFormaPagamentoOS(INTEGER) RETURNS TEXT LANGUAGE sql STABLE AS "
                       "$$ %1 $$")
            .arg(QStringLiteral("SELECT ") +
                 exq::service_orders::FormasDePagamentoDaOS(exq::db::Engine::Postgres, QStringLiteral("$1"))),
    });
    return true;
}();

} // namespace

QString exq::service_orders::FormasDePagamentoDaOS(exq::db::Engine engine, const QString& chaveDaOrdem)
{
    const exq::db::Dialect& d = exq::db::Dialect::forEngine(engine);
    return QStringLiteral("(SELECT ") +
           d.stringAgg(QStringLiteral("P.nm"), QStringLiteral("', '"), QStringLiteral("P.nm")) +
           QStringLiteral(" FROM (SELECT DISTINCT FP.nmFormaPagamento AS nm FROM funFaturaOS FO "
                          "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
                          "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
                          "WHERE FO.idOS = %1 ORDER BY FP.nmFormaPagamento) P)")
               .arg(chaveDaOrdem);
}
