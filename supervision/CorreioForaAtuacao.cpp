/*
 * Tells the management address by mail that an order lies outside the area of operation, and shows
 * the user how the sending went. Building the message is kept apart from sending it, so the text
 * depends only on the settings and the order number passed in. Sender and server both come from
 * the same mail account.
 */
#include "supervision/CorreioForaAtuacao.h"

#include "core/Local.h"

#include <QApplication>

namespace exq::supervision {

namespace {

QString texto(const exq::DeploymentSettings& implantacao, const char* chave)
{
    return implantacao.text(QLatin1String(chave)).trimmed();
}

// Runs during static initialisation, so the settings are seeded before the program's main code;
// the constant exists only to trigger that.
const bool semeadoCorreioForaAtuacao = [] {
    exq::net::seedMailAccount(QLatin1String(kContaPagamentos));
    exq::DeploymentSettings::seed(QLatin1String(kEmailSuperintendencia), QString());
    return true;
}();

} // namespace

exq::net::MailMessage MensagemForaAtuacao(const exq::DeploymentSettings& implantacao, const QString& cdOS)
{
    exq::net::MailMessage m;
    const QString remetente = exq::net::mailAccountFrom(implantacao, QLatin1String(kContaPagamentos)).address;
    m.from = {remetente, QStringLiteral("OS FORA DE ATUAÇÃO!")};
    m.replyTo = remetente;
    // A blank setting adds no recipient, not an empty one.
    if (const QString para = texto(implantacao, kEmailSuperintendencia); !para.isEmpty())
        m.to << para;
    m.subject = QStringLiteral("Serviço Exequorio - OS Fora de Atuação!");
    m.bodyType = QByteArrayLiteral("text/html");
    m.charset = QByteArrayLiteral("iso-8859-1");
    m.body = QStringLiteral("Senhor(a) Superintendência, <br />\r\n"
                            "Você Possui uma Nova OS fora de Atuação.: <br />\r\n"
                            "Cod. OS: %1 <br />\r\n"
                            "<br />")
                 .arg(cdOS);
    return m;
}

void EnviaEmailForaAtuacao(const QString& cdOS)
{
    const exq::net::MailAccount conta = exq::net::mailAccountFrom(*Local->Implantacao, QLatin1String(kContaPagamentos));
    const exq::net::MailMessage mensagem = MensagemForaAtuacao(*Local->Implantacao, cdOS);
    // Override cursors stack, so this one is undone once, before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const exq::net::MailResult r = exq::net::Mailer(conta.server).send(mensagem);
    QApplication::restoreOverrideCursor();
    if (r.ok())
        Local->MSG_OK(QStringLiteral("OS Fora de Atuação: Email Enviada com Sucesso!"), false);
    else if (r.failedAt == exq::net::MailResult::Step::Send)
        Local->MSG_OK(QStringLiteral("OS Fora de Atuação: Erro ao Enviar Email: ") + r.text, false);
    else
        Local->MSG_OK(QStringLiteral("OS Fora de Atuação: Erro na conexão ou autenticação: ") + r.text, true);
}

} // namespace exq::supervision
