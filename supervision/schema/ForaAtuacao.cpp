// Orders served outside the area of operation: the components bought from partner companies
// (funComponenteOSForaAtuacao) and the requests that the superintendency analyses (funAnaliseOS),
// with the names of their statuses and of their financial statuses.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "supervision/Public.h"

namespace {

using exq::db::ProcedureCall;

// A refused request (status 4) goes back to the analysts' queue as not attended: the decision's
// date, observation and rejection flag are cleared. -1 when the order has no refused request.
void spuRetornoAnalise(ProcedureCall& c)
{
    namespace s = exq::supervision;
    const int linhas = c.exec(QStringLiteral("UPDATE funAnaliseOS SET idStatus = :aberta, dtAtendida = NULL, "
                                             "dsSUPER = NULL, flRejeitada = 0 "
                                             "WHERE idOS = :os AND idStatus = :indeferida"),
                              {{":aberta", s::kAnaliseNaoAtendida},
                               {":os", c.in(QStringLiteral("@idOS"))},
                               {":indeferida", s::kAnaliseIndeferida}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredForaAtuacao = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1132_supervision_fora_atuacao"),
        // The payee's account: all five columns set, or all five Null. Values in centavos.
        QStringLiteral("CREATE TABLE funComponenteOSForaAtuacao ("
                       " idComponenteForaAtuacao {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " nmComponente VARCHAR(150) NOT NULL,"
                       " qtComponente INTEGER NOT NULL,"
                       " idEmpresa INTEGER NOT NULL REFERENCES funEmpresaParceira (idParceira),"
                       " nnNotaFiscal VARCHAR(50),"
                       " vlComponente BIGINT NOT NULL,"
                       " idBanco INTEGER REFERENCES funBanco (idBanco),"
                       " cdAgencia VARCHAR(50),"
                       " cdOP VARCHAR(5),"
                       " cdConta VARCHAR(50),"
                       " cdDigito VARCHAR(5));"
                       "CREATE INDEX ixFunComponenteOSForaAtuacao_OS ON funComponenteOSForaAtuacao (idOS);"
                       // The screens rely on the ids (1 not attended, 2, 3 and 7 granted, 4 refused,
                       // 5 refused without return, 6 audited); the names are the deployment's.
                       "CREATE TABLE funStatusAnalise ("
                       " idStatusAnalise INTEGER PRIMARY KEY,"
                       " nmStatusAnalise VARCHAR(100) NOT NULL);"
                       "INSERT INTO funStatusAnalise (idStatusAnalise, nmStatusAnalise) VALUES"
                       " (1, 'NÃO ATENDIDA'), (2, 'DEFERIDO SERVIÇO CORRESPONDENTE'), (3, 'DEFERIDO 12 PARCELAS'),"
                       " (4, 'INDEFERIDO'), (5, 'INDEFERIDO SEM RETORNO'), (6, 'AUDITADA'), (7, 'DEFERIDO DISPENSA');"
                       "CREATE TABLE funStatusFinanceiro ("
                       " idStatusFinanceiroOS INTEGER PRIMARY KEY,"
                       " nmStatusFinanceiro VARCHAR(100) NOT NULL);"
                       "CREATE TABLE funAnaliseOS ("
                       " idAnalise {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " idUsuarioSolicita INTEGER,"
                       " dtSolicitacao {{DATETIME}},"
                       " idStatus INTEGER NOT NULL REFERENCES funStatusAnalise (idStatusAnalise),"
                       " dsPrioridade VARCHAR(250),"
                       " flPrioridade SMALLINT NOT NULL DEFAULT 0,"
                       " TipoSolicitado VARCHAR(30),"
                       " idStatusFinanceiro INTEGER REFERENCES funStatusFinanceiro (idStatusFinanceiroOS),"
                       " dtAtendida {{DATETIME}},"
                       " idUsuarioAtende INTEGER,"
                       " flRejeitada SMALLINT NOT NULL DEFAULT 0,"
                       " dsSUPER VARCHAR(250),"
                       " dtAuditado {{DATETIME}},"
                       " idUsuarioAudita INTEGER,"
                       " dsAuditoria VARCHAR(250));"
                       "CREATE INDEX ixFunAnaliseOS_OS ON funAnaliseOS (idOS);"
                       "CREATE INDEX ixFunAnaliseOS_Status ON funAnaliseOS (idStatus, dtSolicitacao)"),
    });
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(exq::supervision::kSPUFunRetornoAnaliseOS), spuRetornoAnalise});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funComponenteOSForaAtuacao"));
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funAnaliseOS"));
    return true;
}();

} // namespace
