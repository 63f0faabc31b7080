// The mailer against the local SMTP stand-in: the message as the server received it (envelope,
// headers, text, attachment), STARTTLS and the server's certificate required, a wrong password,
// servers down or silent (time-out), messages refused before anything is sent, and servers
// outside the permitted ones refused before a connection.
#include "platform/net/Mailer.h"
#include "tests/net/FtpTestServer.h"
#include "tests/net/MailReading.h"
#include "tests/net/StandInAssert.h"
#include "tests/net/TestPeers.h"
#include "tests/support/QtPrinters.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using exq::net::MailAttachment;
using exq::net::Mailer;
using exq::net::MailMessage;
using exq::net::MailResult;
using exq::test::SmtpTestServer;
using exq::test::mail::decodeQuotedPrintable;
using exq::test::mail::decodeWords;
using exq::test::mail::parse;
using exq::test::mail::Parsed;
using Step = exq::net::MailResult::Step;

namespace {

// A message that can be sent as it stands; tests change single fields of it. The sender's name and
// the body have accents and the subject has none, so one message covers both encoded and plain
// text.
MailMessage claimNotice()
{
    MailMessage m;
    m.from = {QLatin1String(SmtpTestServer::kUser), QStringLiteral("Sinistro - Automático")};
    m.replyTo = QLatin1String(SmtpTestServer::kUser);
    m.to = {QStringLiteral("sinistro@exequorio.test")};
    m.subject = QStringLiteral("Documentos anexados em uma O.S.");
    m.body = QStringLiteral("Foi solicitada a análise para a O.S. de número: 4711");
    return m;
}

// QByteArray::split takes a single character, hence this version for longer separators. Empty
// parts are kept, so n separators give n + 1 parts: "a--b--" split at "--" gives "a", "b" and "".
// The separator must not be empty, because the search would then find the same place again and the
// loop would not end.
QByteArrayList splitOn(const QByteArray& text, const QByteArray& separator)
{
    QByteArrayList out;
    qsizetype at = 0;
    for (qsizetype next; (next = text.indexOf(separator, at)) >= 0; at = next + separator.size())
        out << text.mid(at, next - at);
    out << text.mid(at);
    return out;
}

// Compares the two things a mail server receives separately: the envelope, which decides where the
// message goes, and the headers, which only tell the reader.
TEST(MailerTest, TheMessageArrivesAsComposedWithItsEnvelope)
{
    SmtpTestServer& smtp = SmtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(smtp);
    ASSERT_TRUE(smtp.reset());
    const MailResult sent = Mailer(smtp.server()).send(claimNotice());
    // Asserted, because the first envelope and message are taken below and would not exist after a
    // failed send.
    ASSERT_TRUE(sent.ok()) << sent.text.toStdString();

    ASSERT_EQ(smtp.envelopes().size(), 1);
    // The envelope holds bare addresses; the sender's display name belongs to the From header
    // only.
    EXPECT_EQ(smtp.envelopes().first(),
              QByteArray("MAIL FROM:<pagamentos@exequorio.test>\nRCPT TO:<sinistro@exequorio.test>\n"));
    const Parsed p = parse(smtp.messages().first());
    // The accent in the name forces an encoded word, so the header is decoded before it is
    // compared.
    EXPECT_EQ(decodeWords(p.headers.value("from")),
              QStringLiteral("Sinistro - Automático <pagamentos@exequorio.test>"));
    EXPECT_EQ(p.headers.value("reply-to"), QByteArray("<pagamentos@exequorio.test>"));
    EXPECT_EQ(p.headers.value("to"), QByteArray("<sinistro@exequorio.test>"));
    // Compared without decoding: a subject in plain ASCII has to travel readable, not as an
    // encoded word.
    EXPECT_EQ(p.headers.value("subject"), QByteArray("Documentos anexados em uma O.S."));
    EXPECT_EQ(p.headers.value("mime-version"), QByteArray("1.0"));
    EXPECT_EQ(p.headers.value("content-type"), QByteArray("text/plain; charset=utf-8"));
    // The date differs on each run, so only its presence is checked. The same goes for the first
    // part of the message id, of which only the domain and closing bracket are compared.
    EXPECT_TRUE(p.headers.contains("date"));
    EXPECT_TRUE(p.headers.value("message-id").endsWith("@exequorio.test>"));
    // Decoding yields UTF-8 bytes, which are then turned into text; trimmed() drops the line break
    // at the end of the body.
    EXPECT_EQ(QString::fromUtf8(decodeQuotedPrintable(p.body)).trimmed(),
              QStringLiteral("Foi solicitada a análise para a O.S. de número: 4711"));
}

// One message that brings the harder cases together: a charset other than UTF-8, encoded headers,
// two recipients, long lines, and attachments both from disk and from memory.
TEST(MailerTest, AnHtmlBodyInLatin1AnAccentedSubjectSeveralRecipientsAndAnAttachment)
{
    SmtpTestServer& smtp = SmtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(smtp);
    ASSERT_TRUE(smtp.reset());
    QTemporaryDir dir;
    QByteArray pdf("%PDF-1.4\n");
    // 3000 bytes run through all 256 values eleven times and 184 further. Zero bytes, line breaks
    // and "=" are therefore among them, and the attachment comes back whole only if its encoding
    // carries arbitrary bytes.
    for (int i = 0; i < 3000; ++i)
        pdf += char(i % 256);
    const QString pdfPath = exq::test::writeLocalFile(dir, QStringLiteral("relatorio.pdf"), pdf);

    MailMessage m;
    m.from = {QLatin1String(SmtpTestServer::kUser), QStringLiteral("OS FORA DE ATUAÇÃO!")};
    m.to = {QStringLiteral("superintendencia@exequorio.test"), QStringLiteral("copia@exequorio.test")};
    // Forty "ç" are 80 bytes in UTF-8 and 108 characters in base64. An encoded word may have 75
    // characters at most, so the subject has to be split over several words, which decodeWords
    // joins again.
    m.subject = QStringLiteral("Serviço Exequorio - OS Fora de Atuação! ") + QString(40, u'ç');
    // The line that starts with a dot has to have it doubled on its way, since SMTP ends a message
    // with a lone dot, and must come back with one. The 200 "x" exceed the 76 characters of a
    // quoted-printable line and so need soft line breaks.
    m.body = QStringLiteral("Senhor(a) Superintendência, <br />\r\nVocê Possui uma Nova OS fora de Atuação.: <br />\r\n"
                            "Cod. OS: 123456 <br />\r\n<br />\r\n.linha que começa com ponto\r\n") +
             QString(200, u'x');
    m.bodyType = "text/html";
    // The accented letters used in the body all exist in Latin-1, so the text can be converted
    // without loss.
    m.charset = "iso-8859-1";
    // The first attachment is read from pdfPath and has a name with folders in front; the second
    // brings its content in memory and has no path.
    m.attachments = {MailAttachment{QStringLiteral("../../Reclamação de João.pdf"), {}, pdfPath, "application/pdf"},
                     MailAttachment{QStringLiteral("notas.txt"), QByteArray("linha 1\nlinha 2"), {}, "text/plain"}};
    const MailResult sent = Mailer(smtp.server()).send(m);
    ASSERT_TRUE(sent.ok()) << sent.text.toStdString();

    ASSERT_EQ(smtp.envelopes().size(), 1);
    // One message for two recipients: a single envelope with one RCPT line each, in the order
    // given.
    EXPECT_TRUE(smtp.envelopes().first().contains("RCPT TO:<superintendencia@exequorio.test>\n"
                                                  "RCPT TO:<copia@exequorio.test>\n"));
    const QByteArray raw = smtp.messages().first();
    const Parsed p = parse(raw);
    // The original text is the reference, so a wrong split between two encoded words, for instance
    // inside a letter, would show here.
    EXPECT_EQ(decodeWords(p.headers.value("subject")), m.subject);
    EXPECT_EQ(decodeWords(p.headers.value("from")), QStringLiteral("OS FORA DE ATUAÇÃO! <pagamentos@exequorio.test>"));
    EXPECT_EQ(p.headers.value("to"), QByteArray("<superintendencia@exequorio.test>, <copia@exequorio.test>"));
    // SMTP allows 998 characters in a line without its line break. Splitting at "\n" leaves the
    // "\r" on the line, which gives 999.
    for (const QByteArray& line : raw.split('\n'))
        EXPECT_LE(line.size(), 999) << "line too long for SMTP";

    // The boundary is chosen by the mailer, so it is read from the header before the body can be
    // taken apart.
    const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
    const auto b = boundary.match(QString::fromLatin1(p.headers.value("content-type")));
    ASSERT_TRUE(b.hasMatch()) << p.headers.value("content-type").toStdString();
    // In the body each delimiter is the boundary with two dashes in front. Three parts need four
    // delimiters, and these cut the body into five pieces.
    const QByteArrayList parts = splitOn(p.body, QByteArray("--") + b.captured(1).toLatin1());
    ASSERT_EQ(parts.size(), 5); // preamble, text, two files, closing
    // mid(2) skips the line break that ends the delimiter line. Left in place, it would stand
    // before the first header.
    const Parsed text = parse(parts.at(1).mid(2));
    EXPECT_EQ(text.headers.value("content-type"), QByteArray("text/html; charset=iso-8859-1"));
    // Undone in the reverse order of sending: quoted-printable back to bytes, then Latin-1 back to
    // text. Both sides are trimmed because a line break precedes the next delimiter.
    EXPECT_EQ(QString::fromLatin1(decodeQuotedPrintable(text.body)).trimmed(), m.body.trimmed());

    const Parsed file = parse(parts.at(2).mid(2));
    // Only the start is compared, so that further parameters may follow the type.
    EXPECT_TRUE(file.headers.value("content-type").startsWith("application/pdf"));
    // A name from outside travels as its base name only.
    EXPECT_EQ(decodeWords(file.headers.value("content-disposition")),
              QStringLiteral("attachment; filename=\"Reclamação de João.pdf\""));
    // fromBase64 skips characters outside its alphabet by default, so the line breaks in the
    // encoded text need no removal.
    EXPECT_EQ(QByteArray::fromBase64(file.body), pdf);
    const Parsed notes = parse(parts.at(3).mid(2));
    // Without accents the file name stays plain, so it is compared undecoded.
    EXPECT_EQ(notes.headers.value("content-disposition"), QByteArray("attachment; filename=\"notas.txt\""));
    EXPECT_EQ(QByteArray::fromBase64(notes.body), QByteArray("linha 1\nlinha 2"));
}

// Login counts as part of connecting, so the failed step is Connect. The text has to name the
// cause without repeating the password that was tried.
TEST(MailerTest, AWrongPasswordIsAConnectionFailureAndNothingIsSent)
{
    SmtpTestServer& smtp = SmtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(smtp);
    ASSERT_TRUE(smtp.reset());
    // Changed in a variable of its own, so the shared server's settings stay as they are for the
    // next test.
    exq::net::MailServer server = smtp.server();
    server.password = QStringLiteral("senha-errada-123");
    const MailResult r = Mailer(server).send(claimNotice());
    EXPECT_EQ(r.failedAt, Step::Connect);
    EXPECT_TRUE(r.text.contains(QStringLiteral("usuário ou senha recusados"))) << r.text.toStdString();
    EXPECT_FALSE(r.text.contains(QStringLiteral("senha-errada-123")));
    // Means something only because reset() emptied the shared server at the start of the test.
    EXPECT_TRUE(smtp.messages().isEmpty());
}

TEST(MailerTest, TheCheckBeforeTheMessageRunsOnlyAfterTheLoginAndCanKeepTheMessageBack)
{
    SmtpTestServer& smtp = SmtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(smtp);
    ASSERT_TRUE(smtp.reset());
    // Counts the runs of the check over the whole test and is not set back: 1 and 2 after the two
    // messages held back, still 2 after the failed connections, then 3 and 4 once the check lets
    // messages through.
    int runs = 0;
    // Logged in: the check runs before anything of the message; its refusal or exception sends
    // nothing.
    const std::function<bool()> refuses = [&] {
        ++runs;
        return false;
    };
    MailResult r = Mailer(smtp.server()).send(claimNotice(), refuses);
    EXPECT_EQ(r.failedAt, Step::Withheld) << r.text.toStdString();
    EXPECT_EQ(runs, 1);
    // The return type has to be written out: the body only throws, so void would be deduced and
    // the lambda would not fit a function returning bool.
    r = Mailer(smtp.server()).send(claimNotice(), [&]() -> bool {
        ++runs;
        throw std::runtime_error("falhou");
    });
    // The exception does not leave send(); it comes back as the same step as a plain refusal.
    EXPECT_EQ(r.failedAt, Step::Withheld);
    EXPECT_EQ(runs, 2);
    // Not even the envelope was begun, so the check runs ahead of MAIL FROM and not merely ahead
    // of the text.
    EXPECT_TRUE(smtp.envelopes().isEmpty());

    // A wrong password or a server that is down: the check never runs.
    exq::net::MailServer wrong = smtp.server();
    wrong.password = QStringLiteral("senha-errada-123");
    EXPECT_EQ(Mailer(wrong).send(claimNotice(), refuses).failedAt, Step::Connect);
    exq::net::MailServer down;
    down.host = QStringLiteral("127.0.0.1");
    down.port = exq::test::closedLoopbackPort();
    // A host missing from this list is refused with Step::Connect too. Without the entry the test
    // would pass without trying the closed port.
    down.permittedHosts = {down.host};
    EXPECT_EQ(Mailer(down).send(claimNotice(), refuses).failedAt, Step::Connect);
    // Still the count from the two messages held back: neither failed connection ran the check.
    EXPECT_EQ(runs, 2);

    // Let through: the message goes; a recipient refused after it is a failure of the sending.
    const std::function<bool()> passes = [&] {
        ++runs;
        return true;
    };
    r = Mailer(smtp.server()).send(claimNotice(), passes);
    EXPECT_TRUE(r.ok()) << r.text.toStdString();
    EXPECT_EQ(runs, 3);
    ASSERT_EQ(smtp.messages().size(), 1);
    // The login succeeds and the check passes, so the refusal of this recipient can only come up
    // while sending, which is why Step::Send is expected and runs still grows to 4.
    MailMessage refused = claimNotice();
    refused.to = {QStringLiteral("recusado@exequorio.test")};
    r = Mailer(smtp.server()).send(refused, passes);
    EXPECT_EQ(r.failedAt, Step::Send) << r.text.toStdString();
    EXPECT_EQ(runs, 4);
    // Still the one message from before; the refused recipient's message was not delivered.
    EXPECT_EQ(smtp.messages().size(), 1);
}

// Covers two ways in which a connection cannot be secured: the server offers no STARTTLS, or its
// certificate comes from an authority the client does not know. In both cases no message may reach
// the server.
TEST(MailerTest, AServerWithoutStartTlsOrWithAnUntrustedCertificateIsRefused)
{
    {
        // An object of its own instead of the shared server, which speaks STARTTLS. The block ends
        // its life before the second case starts.
        SmtpTestServer plain(SmtpTestServer::Tls::Plain);
        EXQ_ASSERT_NO_FAILURE(plain);
        const MailResult r = Mailer(plain.server()).send(claimNotice());
        EXPECT_EQ(r.failedAt, Step::Connect);
        EXPECT_TRUE(r.text.contains(QStringLiteral("não oferece conexão segura"))) << r.text.toStdString();
        EXPECT_TRUE(plain.messages().isEmpty());
    }
    SmtpTestServer& smtp = SmtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(smtp);
    ASSERT_TRUE(smtp.reset());
    exq::net::MailServer untrusted = smtp.server();
    untrusted.tls.caFile.clear(); // the test authority is not among the system's
    const MailResult r = Mailer(untrusted).send(claimNotice());
    // The login data are right in this case, so the certificate is the only thing left to refuse,
    // and the text has to say so.
    EXPECT_EQ(r.failedAt, Step::Connect);
    EXPECT_TRUE(r.text.contains(QStringLiteral("certificado"))) << r.text.toStdString();
    EXPECT_TRUE(smtp.messages().isEmpty());
}

// Tells two failures apart that both end in Step::Connect: a port that refuses at once and a
// server that takes the connection but says nothing. The second would hang without a time limit.
TEST(MailerTest, AServerDownOrSilentEndsWithAMessageWithinTheTimeLimit)
{
    exq::net::MailServer down;
    down.host = QStringLiteral("127.0.0.1");
    down.port = exq::test::closedLoopbackPort();
    down.permittedHosts = {down.host};
    const MailResult refused = Mailer(down).send(claimNotice());
    EXPECT_EQ(refused.failedAt, Step::Connect);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("não foi possível conectar"))) << refused.text.toStdString();

    // Accepts connections (the kernel does) and never greets.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Takes over the host and the permitted list from the first case, so only the port and the
    // time limit differ.
    exq::net::MailServer mute = down;
    mute.port = silent.serverPort();
    mute.timeoutSeconds = 2;
    QElapsedTimer clock;
    clock.start();
    const MailResult r = Mailer(mute).send(claimNotice());
    // Far above the two seconds set, which leaves room for a slow machine, and far below the 120
    // seconds an account gets when its limit is not set.
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(r.failedAt, Step::Connect);
    EXPECT_TRUE(r.text.contains(QStringLiteral("não respondeu a tempo"))) << r.text.toStdString();
}

// Each row spoils one field of a good message and names a word the refusal has to contain, so the
// user learns which field is at fault.
TEST(MailerTest, AMessageThatCannotGoAsGivenIsRefusedBeforeConnecting)
{
    // Nobody listens: only a refusal of the message itself comes back as Step::Message.
    exq::net::MailServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = exq::test::closedLoopbackPort();
    server.permittedHosts = {server.host};
    struct Case {
        const char* what;
        std::function<void(MailMessage&)> change;
        const char* says;
    };
    // Two rows hide a line break in a field. Sent as given, the recipient would end its command
    // and add a second RCPT TO, and the subject would add a Bcc header.
    const Case cases[] = {
        {"sem destinatário", [](MailMessage& m) { m.to.clear(); }, "destinatário"},
        {"destinatário inválido", [](MailMessage& m) { m.to = {QStringLiteral("a@b.com>\r\nRCPT TO:<c@d.com")}; },
         "destinatário"},
        {"remetente vazio", [](MailMessage& m) { m.from.address.clear(); }, "remetente"},
        {"assunto com quebra", [](MailMessage& m) { m.subject = QStringLiteral("a\r\nBcc: x@y.com"); }, "assunto"},
        {"resposta inválida", [](MailMessage& m) { m.replyTo = QStringLiteral("sem arroba"); }, "resposta"},
        {"charset desconhecido", [](MailMessage& m) { m.charset = "nao-existe-9"; }, "caracteres"},
        {"anexo ausente",
         [](MailMessage& m) {
             // Name and content are left empty, so the attachment depends wholly on a path that
             // does not exist.
             m.attachments = {MailAttachment{{}, {}, QStringLiteral("/nao/existe.pdf"), "application/pdf"}};
         },
         "anexo"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Built anew for each row, so that the faults do not add up and each refusal has a single
        // cause.
        MailMessage m = claimNotice();
        k.change(m);
        const MailResult r = Mailer(server).send(m);
        EXPECT_EQ(r.failedAt, Step::Message) << r.text.toStdString();
        // The expected words are UTF-8 char arrays with accents, so they are converted explicitly
        // before the search.
        EXPECT_TRUE(r.text.contains(QString::fromUtf8(k.says))) << r.text.toStdString();
    }
    // The other way round: the message is good and the server has no host. This counts as a
    // connection failure with a text of its own.
    exq::net::MailServer none;
    const MailResult r = Mailer(none).send(claimNotice());
    EXPECT_EQ(r.failedAt, Step::Connect);
    EXPECT_EQ(r.text, QStringLiteral("o servidor de e-mail não está configurado"));
}

// Follows an account from the settings to a message delivered: first the values it has when
// nothing is set, then a full set with the password from the environment, and at last a port that
// is not a number.
TEST(MailerTest, AnAccountReadFromTheDeploymentSettingsSendsThroughTheServer)
{
    SmtpTestServer& smtp = SmtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(smtp);
    ASSERT_TRUE(smtp.reset());
    // Comes before the DeploymentSettings objects are built, as in the other test that reads an
    // account; keep this order.
    exq::net::seedMailAccount(QStringLiteral("EmailDeTeste"));
    QTemporaryDir dir;
    {
        // The block ends this object before another one is opened on the same folder.
        const exq::DeploymentSettings fresh(dir.path() + u'/');
        const exq::net::MailAccount empty = exq::net::mailAccountFrom(fresh, QStringLiteral("EmailDeTeste"));
        EXPECT_TRUE(empty.server.host.isEmpty());
        EXPECT_TRUE(empty.server.password.isEmpty());
        EXPECT_TRUE(empty.address.isEmpty());
        // Port and time limit have values of their own in an account without settings, while host,
        // address and password stay empty.
        EXPECT_EQ(empty.server.port, 587);
        EXPECT_EQ(empty.server.timeoutSeconds, 120);
    }
    exq::DeploymentSettings settings(dir.path() + u'/');
    settings.setValue(QStringLiteral("EmailDeTeste/Servidor"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("EmailDeTeste/Porta"), smtp.port());
    settings.setValue(QStringLiteral("EmailDeTeste/Usuario"), QLatin1String(SmtpTestServer::kUser));
    settings.setValue(QStringLiteral("EmailDeTeste/Endereco"), QLatin1String(SmtpTestServer::kUser));
    // The shared server's certificate comes from the test authority, so the account needs that
    // authority's file to accept it.
    settings.setValue(QStringLiteral("EmailDeTeste/CertificadoCA"), smtp.server().tls.caFile);
    settings.setValue(QStringLiteral("EmailDeTeste/TempoLimite"), 15);
    // The password from the environment, never written to the file.
    qputenv("EXQ_EMAILDETESTE_SENHA", SmtpTestServer::kPassword);
    // The password is taken over into the account by this call, which is why the variable can be
    // removed right after it and the send below still logs in.
    const exq::net::MailAccount account = exq::net::mailAccountFrom(settings, QStringLiteral("EmailDeTeste"));
    qunsetenv("EXQ_EMAILDETESTE_SENHA");
    EXPECT_EQ(account.server.timeoutSeconds, 15);

    MailMessage m = claimNotice();
    // Only the address is replaced; the display name from claimNotice() stays.
    m.from.address = account.address;
    const MailResult sent = Mailer(account.server).send(m);
    // A wrong password or an unknown certificate would end in Step::Connect, so success shows that
    // both settings reached the mailer.
    ASSERT_TRUE(sent.ok()) << sent.text.toStdString();
    EXPECT_EQ(smtp.messages().size(), 1);

    // Reading an account with a port that is not a number does not fail by itself. The error comes
    // out at the send, as a connection failure that mentions the port.
    settings.setValue(QStringLiteral("EmailDeTeste/Porta"), QStringLiteral("vinte"));
    const MailResult badPort =
        Mailer(exq::net::mailAccountFrom(settings, QStringLiteral("EmailDeTeste")).server).send(m);
    EXPECT_EQ(badPort.failedAt, Step::Connect);
    EXPECT_TRUE(badPort.text.contains(QStringLiteral("porta"))) << badPort.text.toStdString();
}

// Every server the mailer reaches is one of the workstation's permitted servers
// (Rede/ServidoresPermitidos); while that list is empty, an account read from the deployment
// settings reaches its own Servidor only. Any other host is refused before a connection: the
// server sees no session and no login.
TEST(MailerTest, OnlyAPermittedServerIsReached)
{
    SmtpTestServer& smtp = SmtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(smtp);
    ASSERT_TRUE(smtp.reset());
    exq::net::seedMailAccount(QStringLiteral("EmailDeTeste"));
    QTemporaryDir dir;
    exq::DeploymentSettings settings(dir.path() + u'/');
    settings.setValue(QStringLiteral("EmailDeTeste/Servidor"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("EmailDeTeste/Porta"), smtp.port());
    settings.setValue(QStringLiteral("EmailDeTeste/Usuario"), QLatin1String(SmtpTestServer::kUser));
    // The password comes from the settings here and not from the environment, so each reading of
    // the account finds it.
    settings.setValue(QStringLiteral("EmailDeTeste/Senha"), QLatin1String(SmtpTestServer::kPassword));
    settings.setValue(QStringLiteral("EmailDeTeste/Endereco"), QLatin1String(SmtpTestServer::kUser));
    settings.setValue(QStringLiteral("EmailDeTeste/CertificadoCA"), smtp.server().tls.caFile);
    // Reads the account again at each call, so that each row works with the list it has just
    // written.
    const auto account = [&] { return exq::net::mailAccountFrom(settings, QStringLiteral("EmailDeTeste")).server; };
    // The common end of the refusal; the rows put the host that was refused in front of it.
    const QString refused = QStringLiteral("não está entre os servidores permitidos desta estação "
                                           "(Rede/ServidoresPermitidos em Implantacao.ini); nada foi enviado");
    struct Case {
        const char* what;
        QString list;                                      // Rede/ServidoresPermitidos
        std::function<void(exq::net::MailServer&)> change; // what a caller did to the account
        QString says;                                      // empty: sent
    };
    const Case cases[] = {
        {"lista vazia: o servidor da própria conta", QString(), {}, QString()},
        {"lista vazia: outro servidor no lugar do da conta", QString(),
         [](exq::net::MailServer& s) { s.host = QStringLiteral("127.0.0.2"); },
         QStringLiteral("o servidor de e-mail 127.0.0.2 ") + refused},
        {"lista sem o servidor da conta",
         QStringLiteral("smtp.exemplo.com.br"),
         {},
         QStringLiteral("o servidor de e-mail 127.0.0.1 ") + refused},
        {"lista com o servidor da conta", QStringLiteral(" SMTP.exemplo.com.br.; 127.0.0.1 "), {}, QString()},
        {"servidor sem lista alguma", QString(), [](exq::net::MailServer& s) { s.permittedHosts.clear(); },
         QStringLiteral("o servidor de e-mail 127.0.0.1 ") + refused},
    };
    // The server is not reset between rows, so messages are compared with a running total.
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.setValue(QStringLiteral("Rede/ServidoresPermitidos"), c.list);
        exq::net::MailServer server = account();
        // An empty std::function tests as false; such rows send with the account just as it was
        // read.
        if (c.change)
            c.change(server);
        // Taken just before the send, so that a session opened by this row alone would show as a
        // difference.
        const int sessions = smtp.sessions();
        const MailResult r = Mailer(server).send(claimNotice());
        if (c.says.isEmpty()) {
            EXPECT_TRUE(r.ok()) << r.text.toStdString();
            // Counts this row first and then compares: 1 after the first row, 2 after the fourth.
            EXPECT_EQ(smtp.messages().size(), ++sent);
            continue;
        }
        EXPECT_EQ(r.failedAt, Step::Connect);
        // The whole text is compared, since it has to name the host refused and the setting that
        // would permit it.
        EXPECT_EQ(r.text, c.says);
        EXPECT_EQ(smtp.sessions(), sessions) << "the refused host was reached";
        EXPECT_EQ(smtp.messages().size(), sent);
    }
    // One login for each message sent: two rows succeed, so the list holds the user twice and the
    // refused rows have added nothing.
    EXPECT_EQ(smtp.logins(), QStringList(sent, QLatin1String(SmtpTestServer::kUser)));
}

} // namespace
