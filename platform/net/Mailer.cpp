/*
 * Builds a MIME message in memory and sends it over SMTP with libcurl, and also turns a settings
 * section into the account that sends it. A sending runs in a fixed order: the message is composed
 * and validated, the server is checked against its permitted hosts, the curl handle is configured,
 * and the transfer runs. The composer signals refusal with an empty byte array, so later steps can
 * assume valid addresses and header text. The upload reader and the pre-message check are small
 * structs on the sender's stack that libcurl reaches through raw pointers during the transfer. A
 * failure is finally sorted by the step it happened in, from the curl code and the time the TLS
 * handshake ended.
 */
#include "platform/net/Mailer.h"

#include "platform/net/PermittedHosts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace exq::net {

namespace {

// Longest encoded line without its CRLF. Base64 lines use all 76 characters; quoted-printable
// keeps one of them free for the "=" of a soft break.
constexpr int kLineLength = 76;

// A CR or LF inside a header value would start a new header line, so compose() refuses the text
// instead of cleaning it. NUL is treated the same way.
bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// Accepts 0x20 to 0x7e, so a tab or another control character counts as not plain and sends the
// text to the encoded form. Empty text counts as plain.
bool plainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// An RFC 2047 word (or several, folded) for a header text that is not plain ASCII.
QByteArray encodedWords(const QString& text)
{
    if (plainAscii(text))
        return text.toLatin1();
    QByteArrayList words;
    QByteArray chunk;
    // 45 bytes become 60 base64 characters, and with the 12 of "=?utf-8?B?" and "?=" a word is 72
    // long, under the 75 that RFC 2047 allows. Cutting between characters lets each word be
    // decoded on its own.
    for (qsizetype i = 0; i < text.size();) {
        // One character, a surrogate pair kept whole.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > 45) {
            words << "=?utf-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty())
        words << "=?utf-8?B?" + chunk.toBase64() + "?=";
    // CRLF plus a space folds the header; a mail reader drops that white space between two
    // neighbouring encoded words, so the text joins up again.
    return words.join("\r\n ");
}

// "Nome" <conta@dominio> (the name quoted, or encoded when it is not plain ASCII).
QByteArray addressHeader(const MailAddress& address)
{
    // isMailAddress() trims before it matches, so spaces around an accepted address are still
    // there and must be removed here. The accepted characters are ASCII, so Latin-1 loses nothing.
    const QByteArray mailbox = '<' + address.address.trimmed().toLatin1() + '>';
    const QString name = address.name.trimmed();
    if (name.isEmpty())
        return mailbox;
    if (!plainAscii(name))
        return encodedWords(name) + ' ' + mailbox;
    QString quoted = name;
    // Backslashes go first: a"b becomes a\"b. In the other order the backslash added before the
    // quote would itself be doubled and the quote would end the string early.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + "\" " + mailbox;
}

// Encodes the bytes of the already converted body line by line, keeping its line breaks as real
// CRLFs. The last line gets none; compose() adds it.
QByteArray quotedPrintable(const QByteArray& text)
{
    QByteArray normalized = text;
    // CRLF is reduced before the lone CR, otherwise one Windows line end would turn into two line
    // breaks.
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    QByteArray out;
    const QByteArrayList lines = normalized.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines.at(n);
        QByteArray encoded;
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line.at(i));
            const bool last = i == line.size() - 1;
            QByteArray piece;
            // A space or tab stays literal except at the end of a line, where mail servers may
            // strip it: a final space becomes "=20". The equals sign becomes "=3D", and "é" in
            // UTF-8 becomes "=C3=A9".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, static_cast<char>(c));
            else
                piece = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // A line holds at most 75 characters before the "=" of the soft break. With 73 in use,
            // "=C3" would reach 76, so the break comes first and an escape is never split.
            if (column + piece.size() > kLineLength - 1) {
                encoded += "=\r\n";
                column = 0;
            }
            encoded += piece;
            column += static_cast<int>(piece.size());
        }
        out += encoded;
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

// Each full line of 76 characters carries 57 bytes. Every line ends in CRLF, the last included, so
// a boundary can follow directly; empty content gives no line at all.
QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += kLineLength)
        out += encoded.mid(i, kLineLength) + "\r\n";
    return out;
}

// filename="..." for a name from outside: its base name only, quoted or encoded.
QByteArray fileNameParameter(const QString& name)
{
    QString base = QFileInfo(name).fileName();
    // A backslash left in the name would escape the character after it inside the quoted value.
    base.replace(u'\\', u'_');
    if (plainAscii(base)) {
        base.replace(u'"', u'_');
        return '"' + base.toLatin1() + '"';
    }
    // The folds are removed so that the quoted value stays on one line. A name with CR or LF is
    // not plain ASCII, so those bytes travel only inside the base64.
    return '"' + encodedWords(base).replace("\r\n ", "") + '"';
}

// Two 64-bit random numbers in base 36: at most 26 digits and lower-case letters, which fit both a
// Message-ID and a MIME boundary without escaping.
QByteArray randomToken()
{
    return QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// "Sun, 13 Dec 2026 11:45:00 +0000", in English whatever the machine's language.
QByteArray dateHeader()
{
    return QLocale::c()
               .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
               .toLatin1() +
           " +0000";
}

// Tells whether a failed transfer stopped while the session was being set up. Some codes belong to
// that phase by themselves; a time-out or a lost connection can come at any moment, so the
// handshake time decides: 0 means it never finished.
bool connectStep(CURLcode code, double tlsDoneSeconds)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_AUTH_ERROR:
        return true;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return tlsDoneSeconds <= 0; // before the session was secured
    default:
        return false;
    }
}

// Feeds the composed message to libcurl piece by piece. It borrows the byte array, which must
// outlive the transfer, and `offset` never passes its size.
struct Reader {
    const QByteArray* data;
    qsizetype offset = 0;

    static size_t read(char* buffer, size_t size, size_t count, void* self)
    {
        auto* reader = static_cast<Reader*>(self);
        const qsizetype room = static_cast<qsizetype>(size * count);
        // With 20,000 bytes and a buffer of 16,384, the first call copies 16,384 and the second
        // 3,616. A further call returns 0, which libcurl reads as the end of the data.
        const qsizetype length = std::min(room, reader->data->size() - reader->offset);
        memcpy(buffer, reader->data->constData() + reader->offset, static_cast<size_t>(length));
        reader->offset += length;
        return static_cast<size_t>(length);
    }
};

// Runs the caller's check before the message; its refusal or exception aborts the transfer.
struct BeforeRequest {
    const std::function<bool()>* check;
    // Lets send() tell the caller's refusal from other failures, since libcurl itself reports only
    // an aborted transfer.
    bool withheld = false;

    static int run(void* self, char*, char*, int, int)
    {
        auto* before = static_cast<BeforeRequest*>(self);
        bool go = false;
        // An exception must not unwind through libcurl's C frames, so it is turned into a refusal
        // here.
        try {
            go = (*before->check)();
        } catch (...) {
            go = false;
        }
        before->withheld = !go;
        return go ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
    }
};

} // namespace

bool isMailAddress(const QString& address)
{
    // The domain needs at least one dot: "conta@localhost" is refused. Callers must trim again
    // before using the address, because the match is made on a trimmed copy.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return pattern.match(address.trimmed()).hasMatch();
}

Mailer::Mailer(MailServer server) : server_(std::move(server)) {}

QByteArray Mailer::compose(const MailMessage& message, QString* why)
{
    // An empty array is a clear sign of refusal, as a composed message starts with its Date header
    // and so is never empty. `why` may be null.
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return QByteArray();
    };
    if (!isMailAddress(message.from.address))
        return refuse(QStringLiteral("o endereço do remetente \"%1\" não é válido").arg(message.from.address));
    if (!message.replyTo.isEmpty() && !isMailAddress(message.replyTo))
        return refuse(QStringLiteral("o endereço de resposta \"%1\" não é válido").arg(message.replyTo));
    if (message.to.isEmpty())
        return refuse(QStringLiteral("a mensagem não tem destinatário"));
    for (const QString& to : message.to)
        if (!isMailAddress(to))
            return refuse(QStringLiteral("o endereço do destinatário \"%1\" não é válido").arg(to));
    if (hasLineBreak(message.subject) || hasLineBreak(message.from.name))
        return refuse(QStringLiteral("o assunto ou o nome do remetente tem uma quebra de linha"));
    // One pattern serves the body type, the charset and the attachment types: the part after the
    // slash is optional, so both "text/html" and "utf-8" match.
    static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+(/[A-Za-z0-9!#$&^_.+-]+)?$"));
    if (!token.match(QString::fromLatin1(message.bodyType)).hasMatch() ||
        !token.match(QString::fromLatin1(message.charset)).hasMatch())
        return refuse(QStringLiteral("o tipo ou o conjunto de caracteres do texto não é válido"));
    QStringEncoder encoder(message.charset.constData());
    if (!encoder.isValid())
        return refuse(QStringLiteral("o conjunto de caracteres \"%1\" não é conhecido")
                          .arg(QString::fromLatin1(message.charset)));
    const QByteArray body = encoder.encode(message.body);

    // Attachments are read into memory before any output is built, so an unreadable file ends the
    // call without a half-made message.
    struct Part {
        QByteArray name;
        QByteArray type;
        QByteArray content;
    };
    QList<Part> files;
    for (const MailAttachment& attachment : message.attachments) {
        Part part{attachment.fileName.isEmpty() ? QFileInfo(attachment.filePath).fileName().toUtf8()
                                                : attachment.fileName.toUtf8(),
                  attachment.contentType, attachment.content};
        // A path wins over content given in memory: the file's bytes replace it.
        if (!attachment.filePath.isEmpty()) {
            QFile file(attachment.filePath);
            if (!file.open(QIODevice::ReadOnly))
                return refuse(QStringLiteral("não foi possível ler o anexo %1 (%2)")
                                  .arg(QFileInfo(attachment.filePath).fileName(), file.errorString()));
            part.content = file.readAll();
        }
        // An unusable attachment type is replaced by the generic one, whereas an unusable body
        // type refuses the message.
        if (!token.match(QString::fromLatin1(part.type)).hasMatch())
            part.type = QByteArrayLiteral("application/octet-stream");
        files << part;
    }

    QByteArray out;
    out += "Date: " + dateHeader() + "\r\n";
    out += "From: " + addressHeader(message.from) + "\r\n";
    if (!message.replyTo.isEmpty())
        out += "Reply-To: <" + message.replyTo.trimmed().toLatin1() + ">\r\n";
    QByteArrayList to;
    for (const QString& address : message.to)
        to << '<' + address.trimmed().toLatin1() + '>';
    out += "To: " + to.join(", ") + "\r\n";
    out += "Subject: " + encodedWords(message.subject) + "\r\n";
    out += "Message-ID: <" + randomToken() + '@' + message.from.address.trimmed().section(u'@', 1).toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    // These headers describe the whole message when there are no attachments, and the first part
    // of the multipart otherwise.
    const QByteArray textHeaders = "Content-Type: " + message.bodyType + "; charset=" + message.charset +
                                   "\r\nContent-Transfer-Encoding: quoted-printable\r\n";
    if (files.isEmpty()) {
        out += textHeaders + "\r\n" + quotedPrintable(body) + "\r\n";
        return out;
    }
    // "=_" cannot occur in the encoded parts: quoted-printable follows "=" with hex digits or a
    // line end, and base64 has no underscore. The "=" is also why the boundary parameter must be
    // quoted.
    const QByteArray boundary = "=_exq_" + randomToken();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textHeaders + "\r\n" + quotedPrintable(body) + "\r\n";
    for (const Part& part : files) {
        const QByteArray name = fileNameParameter(QString::fromUtf8(part.name));
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + part.type + "; name=" + name + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
        out += base64Lines(part.content);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

void seedMailAccount(const QString& section)
{
    const auto key = [&section](const char* name) { return section + u'/' + QLatin1String(name); };
    for (const char* name : {"Servidor", "Usuario", "Senha", "Endereco", "CertificadoCA"})
        exq::DeploymentSettings::seed(key(name), QString());
    // These two defaults repeat those of MailServer, which mailAccountFrom() falls back on when a
    // value is absent; change them together.
    exq::DeploymentSettings::seed(key("Porta"), 587);
    exq::DeploymentSettings::seed(key("TempoLimite"), 120);
}

MailAccount mailAccountFrom(const exq::DeploymentSettings& settings, const QString& section)
{
    const auto text = [&](const char* name) { return settings.text(section + u'/' + QLatin1String(name)).trimmed(); };
    MailAccount account;
    account.server.host = text("Servidor");
    account.server.user = text("Usuario");
    // Read without trimming, unlike the other values, because a space may be part of the password.
    account.server.password = settings.text(section + QStringLiteral("/Senha"));
    account.server.tls.caFile = text("CertificadoCA");
    account.address = text("Endereco");
    bool ok = false;
    // A port that is not a number stays 0 and the sending says the server is not valid; none
    // given (a section nothing declared) is the submission port.
    if (const QString port = text("Porta"); !port.isEmpty()) {
        const int number = port.toInt(&ok);
        account.server.port = ok ? number : 0;
    }
    // A missing, non-numeric or non-positive limit keeps the default of MailServer. A zero must
    // not get through, as libcurl takes it as no limit.
    const int seconds = text("TempoLimite").toInt(&ok);
    if (ok && seconds > 0)
        account.server.timeoutSeconds = seconds;
    account.server.permittedHosts = permittedHostList(settings.text(QLatin1String(kPermittedHostsSetting)));
    // Stored in normalized form because serverRefusal() compares the normalized host with this
    // list.
    if (account.server.permittedHosts.isEmpty() && !account.server.host.isEmpty())
        account.server.permittedHosts << normalizedHost(account.server.host);
    return account;
}

QString Mailer::serverRefusal(const MailServer& server)
{
    // Admits a name, an IPv4 address or an IPv6 address in brackets. A colon outside brackets, "/"
    // and "@" are excluded, so the host cannot change the port or another part of the URL that
    // send() builds.
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9.-]+$|^\\[[0-9A-Fa-f:.]+\\]$"));
    const QString host = server.host.trimmed();
    if (host.isEmpty())
        return QStringLiteral("o servidor de e-mail não está configurado");
    if (!hostPattern.match(host).hasMatch())
        return QStringLiteral("o servidor de e-mail \"%1\" não é válido").arg(host);
    if (server.port < 1 || server.port > 65535)
        return QStringLiteral("a porta do servidor de e-mail (%1) não é válida").arg(server.port);
    // The name is shown only when displayable and then brings its own space, so the sentence reads
    // well without it too.
    if (const QString name = normalizedHost(host); !server.permittedHosts.contains(name))
        return QStringLiteral("o servidor de e-mail %1não está entre os servidores permitidos desta estação "
                              "(%2 em Implantacao.ini); nada foi enviado")
            .arg(displayableHost(name) ? name + u' ' : QString(), QLatin1String(kPermittedHostsSetting));
    return {};
}

MailResult Mailer::send(const MailMessage& message) const
{
    // An empty function tests as false, so no check is installed in the transfer.
    return send(message, {});
}

MailResult Mailer::send(const MailMessage& message, const std::function<bool()>& beforeMessage) const
{
    MailResult result;
    QString why;
    // The message is checked before the server, so a bad address is reported as such even when no
    // server is configured.
    const QByteArray wire = compose(message, &why);
    if (wire.isEmpty()) {
        result.failedAt = MailResult::Step::Message;
        result.text = why;
        return result;
    }
    if (QString refusal = serverRefusal(server_); !refusal.isEmpty()) {
        result.failedAt = MailResult::Step::Connect;
        result.text = std::move(refusal);
        return result;
    }
    const QString host = server_.host.trimmed();

    CurlEasy easy;
    easy.setUrl(QStringLiteral("smtp://%1:%2").arg(host).arg(server_.port).toUtf8());
    easy.set(CURLOPT_PROTOCOLS_STR, "smtp");
    easy.set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    easy.setTls(server_.tls);
    easy.setConnectTimeout(server_.connectTimeoutSeconds);
    easy.set(CURLOPT_TIMEOUT, static_cast<long>(server_.timeoutSeconds));
    if (!server_.user.isEmpty())
        easy.setCredentials(server_.user, server_.password);
    const QByteArray from = '<' + message.from.address.trimmed().toLatin1() + '>';
    easy.set(CURLOPT_MAIL_FROM, from.constData());
    QStringList recipients;
    for (const QString& to : message.to)
        recipients << QLatin1Char('<') + to.trimmed() + QLatin1Char('>');
    easy.setQuote(CURLOPT_MAIL_RCPT, recipients);
    // libcurl keeps just the pointers to `reader` and `before`, so these and `wire` must stay
    // alive until perform() returns.
    Reader reader{&wire};
    easy.set(CURLOPT_READFUNCTION, &Reader::read);
    easy.set(CURLOPT_READDATA, &reader);
    // Upload mode is what makes libcurl send a message body taken from the read callback.
    easy.set(CURLOPT_UPLOAD, 1L);
    easy.set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(wire.size()));

    // libcurl calls it once the protocol's connection phase (greeting, STARTTLS, login) is done,
    // before the first command of the transfer.
    BeforeRequest before{&beforeMessage};
    if (beforeMessage) {
        easy.set(CURLOPT_PREREQFUNCTION, &BeforeRequest::run);
        easy.set(CURLOPT_PREREQDATA, &before);
    }

    const CurlResult sent = easy.perform();
    if (sent.ok())
        return result;
    // Tested before the curl code, because the abort also arrives as a failure and would otherwise
    // be classed as Send.
    if (before.withheld) {
        result.failedAt = MailResult::Step::Withheld;
        result.text = QStringLiteral("a mensagem não foi enviada");
        return result;
    }
    double tlsDone = 0;
    curl_easy_getinfo(easy.handle(), CURLINFO_APPCONNECT_TIME, &tlsDone);
    result.failedAt = connectStep(sent.code, tlsDone) ? MailResult::Step::Connect : MailResult::Step::Send;
    result.text = sent.text;
    return result;
}

} // namespace exq::net
