/*
 * Asks for the claim analysis of an order by sending a mail and recording the request in the
 * database as one sequence. EnviaSinistroParaAnalise builds the message with MensagemSinistro and
 * hands the mailer a callback that records the request through RegistraSolicitacao. The text that
 * callback leaves and the step at which the mailer stopped decide what the user is told.
 */
#include "supervision/CorreioSinistro.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "supervision/CorreioForaAtuacao.h"
#include "supervision/DocumentosOS.h"
#include "supervision/Public.h"

namespace exq::supervision {

namespace {

// The constant exists for its initialiser, which seeds both settings while the program loads,
// before any function here reads them.
const bool semeadoCorreioSinistro = [] {
    exq::net::seedMailAccount(QLatin1String(kContaPagamentos));
    exq::DeploymentSettings::seed(QLatin1String(kEmailSinistro), QString());
    return true;
}();

// The order's request: the first one (status 1) or a repeated one (7). Empty when it was
// recorded; otherwise why not.
QString RegistraSolicitacao(int idOS, bool emAnalise)
{
    exq::db::Connection& db = DM->ADOConnection1;
    // `emAnalise` picks the procedure and the status together, so the two choices must stay in
    // step.
    exq::db::StoredProc sp(db, QString::fromLatin1(emAnalise ? kSPUfunAnaliseSinistro : kSPIfunAnaliseSinistro));
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@idStatus"), emAnalise ? kSinistroReenviado : kSinistroSolicitado)
        .setParam(QStringLiteral("@idUsuarioAtualiza"), Local->idUsuario);
    sp.ExecProc();
    if (sp.Retorno() == 1)
        return {};
    // A refusal without a reason still needs a text, because an empty return means the request was
    // recorded.
    const QString motivo = exq::db::refusalReason(sp);
    return motivo.isEmpty() ? QStringLiteral("A solicitação de análise não foi gravada.") : motivo;
}

} // namespace

exq::net::MailMessage MensagemSinistro(const exq::DeploymentSettings& implantacao, int idOS)
{
    exq::net::MailMessage m;
    const QString remetente = exq::net::mailAccountFrom(implantacao, QLatin1String(kContaPagamentos)).address;
    m.from = {remetente, QStringLiteral("Sinistro - Automático")};
    m.replyTo = remetente;
    // A blank address adds no recipient, so `to` is then left empty.
    if (const QString para = implantacao.text(QLatin1String(kEmailSinistro)).trimmed(); !para.isEmpty())
        m.to << para;
    m.subject = QStringLiteral("Documentos anexados em uma O.S.");
    m.bodyType = QByteArrayLiteral("text/plain");
    m.charset = QByteArrayLiteral("iso-8859-1");
    m.body = QStringLiteral("Foi solicitada a análise para a O.S. de número: ") + QString::number(idOS);
    return m;
}

void EnviaSinistroParaAnalise(HostDocumentosOS& host, bool emAnalise)
{
    const exq::net::MailAccount conta = exq::net::mailAccountFrom(*Local->Implantacao, QLatin1String(kContaPagamentos));
    const exq::net::MailMessage mensagem = MensagemSinistro(*Local->Implantacao, host.idOS());
    // The callback fills this by reference while `send` runs, and the Withheld case below shows
    // it.
    QString recusa;
    const auto registra = [&] {
        // A database exception becomes a refusal text here, so it reaches the user like any other
        // refusal instead of escaping through the mailer.
        try {
            recusa = RegistraSolicitacao(host.idOS(), emAnalise);
        } catch (const std::exception& erro) {
            recusa = QString::fromUtf8(erro.what());
        }
        return recusa.isEmpty();
    };
    Local->MSG_Carregando(QStringLiteral("Enviando...\nAguarde..."));
    const exq::net::MailResult r = exq::net::Mailer(conta.server).send(mensagem, registra);
    // The waiting message is closed before any result is shown.
    Local->CarregandoFechar();
    using Step = exq::net::MailResult::Step;
    switch (r.failedAt) {
    case Step::None:
        Local->MSG_OK(QStringLiteral("Solicitação realizada com sucesso!"), false);
        break;
    case Step::Send:
        Local->MSG_OK(QStringLiteral("Erro ao solicitar análise: ") + r.text, false);
        break;
    case Step::Withheld:
        Local->MSG_OK(QStringLiteral("Erro: ") + recusa, true);
        break;
    case Step::Message:
    case Step::Connect:
        Local->MSG_OK(QStringLiteral("Erro na conexão ou autenticação: ") + r.text, true);
        break;
    }
}

} // namespace exq::supervision
