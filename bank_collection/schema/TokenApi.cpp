// The bank web API's credentials and cached access token, one row per OAuth client id.
// An administrator provisions each row (client id, certificate and the key, sealed) with
// exequorio --provisionar-chave-api; the workstations only read it and, through
// SP_AtualizaToken, refresh the token.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;

// Stores @token for @client_id, valid for @qtdValidade seconds from the server's clock.
// A client id without a row answers -1: rows are never created here.
void atualizaToken(ProcedureCall& call)
{
    bool ok = false;
    const int seconds = call.in(QStringLiteral("@qtdValidade")).toInt(&ok);
    if (!ok || seconds <= 0) {
        call.setRetorno(-1);
        return;
    }
    const int rows = call.exec(
        QStringLiteral("UPDATE tbgTokenAPI SET token = :token, dtToken = :dtToken WHERE client_id = :client_id"),
        {{QStringLiteral(":token"), call.in(QStringLiteral("@token"))},
         {QStringLiteral(":dtToken"), call.db().serverNow().addSecs(seconds)},
         {QStringLiteral(":client_id"), call.in(QStringLiteral("@client_id"))}});
    call.setRetorno(rows > 0 ? 1 : -1);
}

const bool registeredTokenApi = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_2152_bank_collection_token_api"),
        QStringLiteral("CREATE TABLE tbgTokenAPI ("
                       " client_id VARCHAR(50) NOT NULL PRIMARY KEY,"
                       " token TEXT,"
                       " dtToken {{DATETIME}},"
                       " dsCertFile TEXT,"
                       " dsKeyFile TEXT)"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SP_AtualizaToken"), atualizaToken});
    return true;
}();

} // namespace
