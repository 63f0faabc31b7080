// Requests to delete a service order: filed from the order screen with a reason, decided by
// the operational manager (the date, the deciding user and the decision's text). Granting one
// deletes the order with everything that goes with it, in the answer's own transaction; the
// request stays, answered "OS REMOVIDA".
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "supervision/Public.h"
#include "supervision/SolicitacoesOS.h"

namespace {

using exq::db::ProcedureCall;

void spiSolicitacao(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funSolicitacao (idOS, dtSolicitacao, idUsuarioSolicitacao, dsMotivo, "
                                "idStatus) VALUES (:idOS, :dt, :usuario, :motivo, :status) RETURNING idSolicitacao"),
                 {{":idOS", c.in(QStringLiteral("@idOS"))},
                  {":status", exq::supervision::kSolicitacaoPendente},
                  {":dt", c.in(QStringLiteral("@dtSolicitacao"))},
                  {":usuario", c.in(QStringLiteral("@idUsuarioSolicitacao"))},
                  {":motivo", c.in(QStringLiteral("@dsMotivo"))}});
    c.out(QStringLiteral("@idSolicitacao"), id);
    c.setRetorno(1);
}

// Instalments that are not deleted (paid or not), the order's own or its agreements', and stock
// written off for the order: an order with them is not deleted, since invoices, boletos and
// stock would be left without it.
bool temParcelasOuBaixas(ProcedureCall& c, const QVariant& os)
{
    return c.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM funFaturaOS FO "
                                   "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                   "WHERE FO.idOS = :os AND F.flExcluida = 0) "
                                   "OR EXISTS (SELECT 1 FROM funAcordoOS A "
                                   "JOIN cntFatura F ON F.idAcordo = A.idAcordo "
                                   "WHERE A.idOS = :os AND F.flExcluida = 0) "
                                   "OR EXISTS (SELECT 1 FROM estMovimento "
                                   "WHERE idOS = :os AND idTipoMovimento = :baixa) THEN 1 ELSE 0 END"),
                    {{":os", os}, {":baixa", exq::supervision::kMovimentoBaixaOS}})
               .toInt() == 1;
}

// The answer to a request: a refusal records its justification, a grant deletes the order.
void spDeletaOS(ProcedureCall& c)
{
    using namespace exq::supervision;
    const QVariant os = c.in(QStringLiteral("@idOS"));
    const QVariant pedido = c.in(QStringLiteral("@idSolicitacao"));
    const bool deferido = c.in(QStringLiteral("@flDeferido")).toBool();
    const QString justificativa = c.in(QStringLiteral("@dsJustificativa"), QVariant()).toString().trimmed();
    if (!deferido && justificativa.isEmpty()) {
        exq::db::refuse(c, QString::fromUtf8(kInformeMotivoIndeferimento));
        return;
    }
    // The order's row before all: a plan or an instalment written meanwhile (under the same row)
    // waits for the answer, or the answer for it and then sees its instalments.
    if (c.db().engine() == exq::db::Engine::Postgres)
        c.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :os FOR UPDATE"), {{":os", os}});
    // The request is taken first, by the statement that answers it: a second answer (from
    // another workstation too) waits for this one and then finds it answered.
    const int tomada =
        c.exec(QStringLiteral("UPDATE funSolicitacao SET idStatus = :status, dtAtendida = fnDataServidor(), "
                              "idUsuarioAtende = :usuario, dsAtendimento = :resposta "
                              "WHERE idSolicitacao = :pedido AND idOS = :os AND dtAtendida IS NULL"),
               {{":status", kSolicitacaoAtendida},
                {":usuario", c.in(QStringLiteral("@idusuario"))},
                {":resposta", deferido ? QString::fromLatin1(kOSRemovida) : justificativa},
                {":pedido", pedido},
                {":os", os}});
    if (tomada != 1) {
        const bool atendida =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM funSolicitacao WHERE idSolicitacao = :pedido "
                                    "AND idOS = :os AND dtAtendida IS NOT NULL"),
                     {{":pedido", pedido}, {":os", os}})
                .toInt() > 0;
        if (atendida)
            exq::db::refuse(c, QString::fromUtf8(kSolicitacaoJaAtendida));
        else
            c.setRetorno(-1);
        return;
    }
    if (deferido) {
        if (temParcelasOuBaixas(c, os)) {
            exq::db::refuse(c, QString::fromUtf8(kOSComParcelasOuBaixas));
            return;
        }
        for (const QString& comando : exq::ordens::ComandosDeExclusao())
            c.exec(comando, {{":idOS", os}});
    }
    c.setRetorno(1);
}

const bool registeredSolicitacoes = [] {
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
    // The requests filed before the insert wrote their status: answered when they have a date.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2000_supervision_solicitacao_status"),
        QStringLiteral("UPDATE funSolicitacao SET idStatus = CASE WHEN dtAtendida IS NULL THEN 1 ELSE 2 END "
                       "WHERE idStatus IS NULL"),
    });
    // The report of the requests reads them by the day they were filed.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1150_supervision_solicitacao_data"),
        QStringLiteral("CREATE INDEX ixFunSolicitacao_Data ON funSolicitacao (dtSolicitacao)"),
    });
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::supervision::kSPIfunSolicitacao), spiSolicitacao});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::supervision::kSP_Deleta_OS), spDeletaOS, true});
    // The requests record what happened to the order: they stay when it goes.
    exq::ordens::RegistraTabelaMantida(QString::fromLatin1(exq::supervision::kFunSolicitacao));
    return true;
}();

} // namespace
