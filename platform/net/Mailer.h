#pragma once

#include "platform/app/DeploymentSettings.h"
#include "platform/net/Curl.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace exq::net {

// The mail server and the account a message is sent through. Nothing of it is built in: the
// caller reads it from the deployment's settings.
struct MailServer {
    QString host;
    int port = 587;
    QString user; // empty: no AUTH
    QString password;
    // Extra trust anchors of a private authority; the server's certificate is always verified.
    TlsSettings tls;
    // The servers the message may go to (the deployment's Rede/ServidoresPermitidos, see
    // mailAccountFrom): a host outside the list is refused before any connection, and an
    // empty list refuses every host.
    QStringList permittedHosts;
    int connectTimeoutSeconds = 30;
    // The whole exchange, connection included: a server that stops answering ends the call.
    int timeoutSeconds = 120;
};

// An address with its display name ("Sinistro - Automático" <conta@exemplo.com.br>).
struct MailAddress {
    QString address;
    QString name;
};

// A file sent with the message: its content in memory or read from `filePath`.
struct MailAttachment {
    QString fileName; // the name the recipient sees; empty: the local file's name
    QByteArray content;
    QString filePath;
    QByteArray contentType = QByteArrayLiteral("application/octet-stream");
};

struct MailMessage {
    MailAddress from;
    QString replyTo; // empty: none
    QStringList to;
    QString subject;
    QString body;
    // "text/plain" or "text/html"; the body travels in `charset` (quoted-printable).
    QByteArray bodyType = QByteArrayLiteral("text/plain");
    QByteArray charset = QByteArrayLiteral("utf-8");
    QList<MailAttachment> attachments;
};

// The outcome of one sending. Connect covers everything up to a logged-in session (address, a
// server outside the permitted ones, connection, STARTTLS, certificate, login, time-out before
// it); Send what the server refused after it; Withheld that the caller's check before the
// message (see Mailer::send) kept it back.
// `text` is in Portuguese, without the account's password.
struct MailResult {
    enum class Step { None, Message, Connect, Send, Withheld };
    Step failedAt = Step::None;
    QString text; // empty on success
    bool ok() const { return failedAt == Step::None; }
};

// Sends one message per call over SMTP on libcurl: STARTTLS is required (CURLUSESSL_ALL) and
// the server's certificate and name verified, so neither the password nor the message ever
// travels in clear; a server that offers no STARTTLS is refused. Every step has a time limit.
// A failure is returned, never thrown: a message that does not go stops nothing of its caller.
class Mailer {
public:
    explicit Mailer(MailServer server);

    MailResult send(const MailMessage& message) const;
    // The same, with `beforeMessage` run once the server accepted the connection, STARTTLS and
    // the login, before the envelope and the message are offered: what must be recorded only
    // when the server can be reached, and before the message goes. False (or an exception)
    // sends nothing and ends the session (Step::Withheld); it is never run when the connection
    // or the login failed.
    MailResult send(const MailMessage& message, const std::function<bool()>& beforeMessage) const;

    // The message as it goes on the wire, for a test or a preview: headers (the subject and
    // display names encoded as RFC 2047 words), the text part and the attachments. Empty and
    // `why` set when the message cannot be sent as given (no recipient, an address or header
    // with a line break, an attachment that cannot be read).
    static QByteArray compose(const MailMessage& message, QString* why = nullptr);

    // Empty when `server` may be reached: a host name or address and a port, the host among its
    // permitted ones. Otherwise why not, in Portuguese; send() then refuses before connecting.
    static QString serverRefusal(const MailServer& server);

private:
    MailServer server_;
};

// A mail address as the system accepts it ("nome@dominio.com.br").
bool isMailAddress(const QString& address);

// A mail account kept in the deployment settings under one section (several messages of the
// system share the group's payments mailbox, say "EmailPagamentos"): Servidor, Porta (587),
// Usuario, Senha, Endereco (the account's own address, the sender), CertificadoCA (an extra
// authority) and TempoLimite (seconds, 120). Nothing but the port and the time limit has a
// value built in; the password, like every secret, may come in the environment
// (EXQ_<SECTION>_SENHA) and is taken out of it at start-up. The account's server may reach the
// hosts of Rede/ServidoresPermitidos; while that list is empty, only the section's own Servidor,
// which the deployment itself wrote.
struct MailAccount {
    MailServer server;
    QString address;
};
// Declares the section's keys, so that Implantacao.ini shows them to the administrator.
void seedMailAccount(const QString& section);
MailAccount mailAccountFrom(const exq::DeploymentSettings& settings, const QString& section);

} // namespace exq::net
