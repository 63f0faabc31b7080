// Requests to delete a service order: filed from the order screen with a reason, decided by
// the operational manager (the date, the deciding user and the decision's text).
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "supervision/Public.h"

namespace {

using exq::db::ProcedureCall;

void spiSolicitacao(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funSolicitacao (idOS, dtSolicitacao, idUsuarioSolicitacao, dsMotivo) "
                                "VALUES (:idOS, :dt, :usuario, :motivo) RETURNING idSolicitacao"),
                 {{":idOS", c.in(QStringLiteral("@idOS"))},
                  {":dt", c.in(QStringLiteral("@dtSolicitacao"))},
                  {":usuario", c.in(QStringLiteral("@idUsuarioSolicitacao"))},
                  {":motivo", c.in(QStringLiteral("@dsMotivo"))}});
    c.out(QStringLiteral("@idSolicitacao"), id);
    c.setRetorno(1);
}

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0601_supervision_solicitacao"),
        // dtAtendida stays Null while the request waits for its decision.
        QStringLiteral("CREATE TABLE funSolicitacao ("
                       " idSolicitacao {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " dtSolicitacao {{DATETIME}},"
                       " idUsuarioSolicitacao INTEGER,"
                       " dsMotivo TEXT,"
                       " idStatus INTEGER,"
                       " dtAtendida {{DATETIME}},"
                       " idUsuarioAtende INTEGER,"
                       " dsAtendimento TEXT);"
                       "CREATE INDEX ixFunSolicitacao_OS ON funSolicitacao (idOS, idSolicitacao)"),
    });
    // The status names of the requests to delete an order or a sale: waiting, then answered.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1705_supervision_status_solicitacao"),
        QStringLiteral("CREATE TABLE funStatusSolicitacao ("
                       " idStatus INTEGER PRIMARY KEY,"
                       " nmStatus VARCHAR(50) NOT NULL);"
                       "INSERT INTO funStatusSolicitacao (idStatus, nmStatus) VALUES (1, 'PENDENTE');"
                       "INSERT INTO funStatusSolicitacao (idStatus, nmStatus) VALUES (2, 'ATENDIDA')"),
    });
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::supervision::kSPIfunSolicitacao), spiSolicitacao});
    return true;
}();

} // namespace
