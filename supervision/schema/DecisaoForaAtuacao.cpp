// The superintendency's side of the out-of-area requests (funAnaliseOS): a decision on a waiting
// request, a request reopened, and the audit of a granted one. The queue lists the requests by
// the day they were made, so that column gets an index of its own.
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "supervision/Public.h"

namespace {

using exq::db::ProcedureCall;
namespace s = exq::supervision;

// The text of an optional parameter, trimmed; Null when empty. Too long a text refuses the call.
bool texto(ProcedureCall& c, const char* nome, QVariant& valor)
{
    const QVariant v = c.in(QString::fromLatin1(nome), QVariant());
    const QString t = exq::db::isNull(v) ? QString() : v.toString().trimmed();
    if (t.size() > s::kTamanhoObservacaoAnalise) {
        exq::db::refuse(
            c, QStringLiteral("A observação deve ter no máximo %1 caracteres.").arg(s::kTamanhoObservacaoAnalise));
        return false;
    }
    valor = t.isEmpty() ? QVariant() : QVariant(t);
    return true;
}

QVariant dataOuServidor(ProcedureCall& c, const char* nome)
{
    const QVariant v = c.in(QString::fromLatin1(nome), QVariant());
    return exq::db::isNull(v) ? c.scalar(QStringLiteral("SELECT fnDataServidor()")) : v;
}

bool decisao(int idStatus)
{
    for (const int d : {s::kAnaliseDeferidaServico, s::kAnaliseDeferida12Parcelas, s::kAnaliseIndeferida,
                        s::kAnaliseRejeitada, s::kAnaliseDeferidaDispensa})
        if (idStatus == d)
            return true;
    return false;
}

// A decision or a reopening. The status the decision starts from is checked by the update itself:
// another superintendent may have decided the request since the list was read.
void spuAnalise(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idAnalise"));
    const int idStatus = c.in(QStringLiteral("@idStatus"), 0).toInt();
    QVariant observacao;
    if (!texto(c, "@dsSUPER", observacao))
        return;
    const QVariant usuario = c.in(QStringLiteral("@idUsuarioAtende"), QVariant());
    if (idStatus == s::kAnaliseNaoAtendida) {
        const int linhas = c.exec(QStringLiteral("UPDATE funAnaliseOS SET idStatus = :aberta, dtAtendida = NULL, "
                                                 "flRejeitada = 0, dsSUPER = NULL, idUsuarioAtende = :usuario "
                                                 "WHERE idAnalise = :id"),
                                  {{":aberta", s::kAnaliseNaoAtendida}, {":usuario", usuario}, {":id", id}});
        if (linhas != 1)
            return exq::db::refuse(c, QStringLiteral("A solicitação de análise não foi encontrada."));
        c.setRetorno(1);
        return;
    }
    if (!decisao(idStatus))
        return exq::db::refuse(c, QStringLiteral("Escolha uma das Opções de Atendimento!"));
    const int linhas = c.exec(
        QStringLiteral("UPDATE funAnaliseOS SET idStatus = :status, dtAtendida = :data, flRejeitada = :rejeitada, "
                       "dsSUPER = :obs, idUsuarioAtende = :usuario "
                       "WHERE idAnalise = :id AND idStatus = :aberta"),
        {{":status", idStatus},
         {":data", dataOuServidor(c, "@dtAtendida")},
         {":rejeitada", exq::db::asBool(c.in(QStringLiteral("@flRejeitada"), false)) ? 1 : 0},
         {":obs", observacao},
         {":usuario", usuario},
         {":id", id},
         {":aberta", s::kAnaliseNaoAtendida}});
    if (linhas == 1) {
        c.setRetorno(1);
        return;
    }
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM funAnaliseOS WHERE idAnalise = :id"), {{":id", id}}).toInt() == 0)
        return exq::db::refuse(c, QStringLiteral("A solicitação de análise não foi encontrada."));
    c.out(QStringLiteral("Conflito"), 1);
    exq::db::refuse(c, QStringLiteral("Esta Análise Já foi Atendida! Não se pode atender novamente."));
}

// The audit keeps the request's status: the requester's follow-up reads statuses 3 and 7.
void spuAuditaAnalise(ProcedureCall& c)
{
    QVariant observacao;
    if (!texto(c, "@dsAuditoria", observacao))
        return;
    const int linhas = c.exec(QStringLiteral("UPDATE funAnaliseOS SET dtAuditado = :data, idUsuarioAudita = :usuario, "
                                             "dsAuditoria = :obs WHERE idAnalise = :id AND idStatus IN (:s2, :s3)"),
                              {{":data", dataOuServidor(c, "@dtAuditado")},
                               {":usuario", c.in(QStringLiteral("@idUsuarioAudita"), QVariant())},
                               {":obs", observacao},
                               {":id", c.in(QStringLiteral("@idAnalise"))},
                               {":s2", s::kAnaliseDeferidaServico},
                               {":s3", s::kAnaliseDeferida12Parcelas}});
    if (linhas != 1)
        return exq::db::refuse(c, QStringLiteral("Só se audita uma análise deferida."));
    c.setRetorno(1);
}

const bool registeredDecisaoForaAtuacao = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261214_0130_supervision_analise_os_data"),
        QStringLiteral("CREATE INDEX ixFunAnaliseOS_dtSolicitacao ON funAnaliseOS (dtSolicitacao)"),
    });
    exq::db::ProcedureRegistry::add({QString::fromLatin1(s::kSPUFunAnaliseOS), spuAnalise});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(s::kSPUFunAuditaAnaliseOS), spuAuditaAnalise});
    return true;
}();

} // namespace
