// The event history of a service order (funHistoricoOS): one line per event, only ever
// inserted. The order screen writes it through SPIfunHistoricoOs2; the other screens that note
// an event of an order (agreements, requests, after-service) through SPIfunHistoricoOs.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// Both writers: the line is dated by the server's clock when it is written, so a writer's
// own clock, or a time read a while before, never misplaces it in the history. The other
// writers' @dtHistorico is accepted and stands for that same instant.
void insereHistorico(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs, idPessoa) "
                                "VALUES (fnDataServidor(), :ds, :idOs, :idPessoa) RETURNING idHistoricoOs"),
                 {{":ds", c.in(QStringLiteral("@dsHistorico"))},
                  {":idOs", c.in(QStringLiteral("@idOs"))},
                  {":idPessoa", c.in(QStringLiteral("@idPessoa"))}});
    c.out(QStringLiteral("@idHistoricoOs"), id);
    c.setRetorno(1);
}

const bool registeredHistoricoOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0603_service_orders_historico"),
        QStringLiteral("CREATE TABLE funHistoricoOS ("
                       " idHistoricoOs {{ID}},"
                       " dtHistorico {{DATETIME}} NOT NULL,"
                       " dsHistorico TEXT,"
                       " idOs INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " idPessoa INTEGER);"
                       "CREATE INDEX ixFunHistoricoOS_OS ON funHistoricoOS (idOs, dtHistorico)"),
    });
    using namespace exq::service_orders;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunHistoricoOs2), insereHistorico});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunHistoricoOs), insereHistorico});
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("funHistoricoOS"), .coluna = QStringLiteral("idOs")});
    return true;
}();

} // namespace
