// The instalments of a service order: each is an invoice (cntFatura, type 4) linked to the
// order by a row of funFaturaOS with its payment form and document number.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// A document number is digits only (Null when the method numbers none).
bool documentoValido(const QVariant& nnDocumento)
{
    if (exq::db::isNull(nnDocumento))
        return true;
    const QString texto = nnDocumento.toString();
    if (texto.isEmpty() || texto.size() > 30)
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Links an invoice not removed to an order with its payment method; -1 when the invoice, the
// order or the method is not there, the invoice is linked already or the document number is
// not digits. The invoice key is given back beside the link's. The statement that writes the
// link checks the rows it names: one round trip.
void insereLink(ProcedureCall& call)
{
    const QVariant idFatura = call.in(QStringLiteral("@idFatura"), QVariant());
    const QVariant idOS = call.in(QStringLiteral("@idOS"), QVariant());
    const QVariant idFormaPagamento = call.in(QStringLiteral("@idFormaPagamento"), QVariant());
    QVariant nnDocumento = call.in(QStringLiteral("@nnDocumento"), QVariant());
    if (!exq::db::isNull(nnDocumento) && nnDocumento.toString().trimmed().isEmpty())
        nnDocumento = QVariant();
    else if (!exq::db::isNull(nnDocumento))
        nnDocumento = nnDocumento.toString().trimmed();
    call.out(QStringLiteral("idFatura"), idFatura);
    if (!documentoValido(nnDocumento)) {
        call.setRetorno(-1);
        return;
    }
    const QVariant id = call.scalar(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento, "
                                                   "nnDocumento) SELECT F.idFatura, O.idOS, FP.idFormaPagamento, :doc "
                                                   "FROM cntFatura F JOIN funOS O ON O.idOS = :o "
                                                   "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = :fp "
                                                   "WHERE F.idFatura = :f AND F.flExcluida = 0 AND NOT EXISTS "
                                                   "(SELECT 1 FROM funFaturaOS X WHERE X.idFatura = :f) "
                                                   "RETURNING idFaturaOS"),
                                    {{QStringLiteral(":f"), idFatura},
                                     {QStringLiteral(":o"), idOS},
                                     {QStringLiteral(":fp"), idFormaPagamento},
                                     {QStringLiteral(":doc"), nnDocumento}});
    call.out(QStringLiteral("idFaturaOS"), id);
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

// The payment method of one link; -1 when the link or the method is not there (one statement).
void alteraFormaDePagamento(ProcedureCall& call)
{
    const QVariant idFormaPagamento = call.in(QStringLiteral("@idFormaPagamento"), QVariant());
    const int linhas = call.exec(QStringLiteral("UPDATE funFaturaOS SET idFormaPagamento = :fp WHERE idFaturaOS = :id "
                                                "AND EXISTS (SELECT 1 FROM tbgFormaPagamento FP "
                                                "WHERE FP.idFormaPagamento = :fp)"),
                                 {{QStringLiteral(":fp"), idFormaPagamento},
                                  {QStringLiteral(":id"), call.in(QStringLiteral("@idFaturaOS"), QVariant())}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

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

const bool registeredFaturasOS = [] {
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

    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::service_orders::kSPIfunFaturaOS), insereLink});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(exq::service_orders::kSPUfunFaturaOSFormaPagamento), alteraFormaDePagamento});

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
    // The links to the order's instalments; a deleted invoice stays deleted in cntFatura.
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funFaturaOS"));
    return true;
}();

} // namespace
