// The instalments of a service order: each is an invoice (cntFatura, type 4) linked to the
// order by a row of funFaturaOS with its payment form and document number.
#include "platform/db/Schema.h"

namespace {

// The payments of an order as its contracts print them (fnPagamentosOS): one line per
// instalment not deleted, by due date, "reference - due date - value - payment form".
QString linhasDePagamento()
{
    return QStringLiteral(
        "SELECT COALESCE(F.cdReferencia, '') || ' - ' || COALESCE(fnFormataData(F.dtVencimento, 'dd/MM/yyyy'), '')"
        " || ' - ' || COALESCE(fnFormataMoeda(F.vlFatura), '') || ' - ' || COALESCE(FP.nmFormaPagamento, '')"
        " AS linha, F.dtVencimento, F.cdReferencia, F.idFatura"
        " FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura"
        " LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento"
        " WHERE FO.idOS = %1 AND F.flExcluida = 0");
}

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0604_service_orders_faturas"),
        QStringLiteral("CREATE TABLE funFaturaOS ("
                       " idFaturaOS {{ID}},"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " idFormaPagamento INTEGER,"
                       " nnDocumento VARCHAR(30));"
                       "CREATE INDEX ixFunFaturaOS_OS ON funFaturaOS (idOS);"
                       "CREATE INDEX ixFunFaturaOS_Fatura ON funFaturaOS (idFatura)"),
    });

    exq::db::SqlFunctions::add({
        .name = QStringLiteral("fnPagamentosOS"),
        .argc = 1,
        .body = {},
        .deterministic = false,
        .query = QStringLiteral("SELECT group_concat(P.linha, char(10)) FROM (%1"
                                " ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura) P")
                     .arg(linhasDePagamento().arg(QStringLiteral("?1"))),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261213_1413_service_orders_pagamentos_os"),
        QString(),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnPagamentosOS(INTEGER) RETURNS TEXT LANGUAGE sql STABLE AS $$ "
                       "SELECT string_agg(P.linha, chr(10) ORDER BY P.dtVencimento, P.cdReferencia, P.idFatura)"
                       " FROM (%1) P $$")
            .arg(linhasDePagamento().arg(QStringLiteral("$1"))),
    });
    return true;
}();

} // namespace
