// The HTTP(S) client against a local server: streamed downloads with progress, statuses,
// time-outs, JSON and multipart posts, certificate checks and a client certificate from memory.
#include "platform/net/HttpClient.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using exq::net::HttpClient;
using exq::net::HttpOptions;
using exq::net::HttpResponse;
using exq::test::LocalHttpServer;
using exq::test::TestPki;

namespace {

// Returns a marker for a file that cannot be opened, so a missing file does not compare equal to
// an empty one.
QByteArray readFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Counts upwards ("0;1;2;...") instead of repeating one byte, so a lost, doubled or swapped piece
// shows up in a comparison.
QByteArray bigBody()
{
    QByteArray body;
    // Stops at the first size of 600 KB or more, so the tests compare with body.size() and not
    // with a fixed number.
    for (int i = 0; body.size() < 600 * 1024; ++i)
        body += QByteArray::number(i) + ';';
    return body;
}

// Each test gets its own server and empty folder, so target() does not exist until the test or a
// download creates it.
class HttpDownload : public ::testing::Test {
protected:
    LocalHttpServer server;
    QTemporaryDir dir;
    QString target() const { return dir.filePath(QStringLiteral("instalador.bin")); }
};

TEST_F(HttpDownload, StreamsTheBodyIntoTheFileAndReportsProgressWithTheTotal)
{
    ASSERT_TRUE(server.listening());
    const QByteArray body = bigBody();
    server.route("/arq/setup.bin", body);
    QList<QPair<qint64, qint64>> seen;
    const HttpResponse r = HttpClient().download(server.base() + QStringLiteral("/arq/setup.bin"), target(),
                                                 [&](qint64 done, qint64 total) {
                                                     seen.append({done, total});
                                                     // True lets the transfer go on; a false return
                                                     // aborts it, as a later test does on purpose.
                                                     return true;
                                                 });
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(r.status, 200);
    // Counts the bytes received even though the body itself went to the file.
    EXPECT_EQ(r.bytes, body.size());
    EXPECT_TRUE(r.body.isEmpty()); // nothing kept in memory
    EXPECT_EQ(readFile(target()), body);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().first, body.size());
    EXPECT_EQ(seen.last().second, body.size());
    // Progress may report the same amount twice but must not go backwards. Starting at 1 gives
    // each entry a predecessor.
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1].first, seen[i].first);
}

TEST_F(HttpDownload, BodyWithoutLengthArrivesWholeWithAnUnknownTotal)
{
    LocalHttpServer::Route route;
    route.body = bigBody();
    // Without a declared length the client cannot know the total while it receives.
    route.sendLength = false;
    server.route("/sem-tamanho", route);
    // Starts at -1, so the 0 expected below proves both that the callback ran and that an unknown
    // total is reported as 0.
    qint64 lastTotal = -1;
    const HttpResponse r =
        HttpClient().download(server.base() + QStringLiteral("/sem-tamanho"), target(), [&](qint64, qint64 total) {
            lastTotal = total;
            return true;
        });
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(readFile(target()), route.body);
    EXPECT_EQ(lastTotal, 0);
}

TEST_F(HttpDownload, ErrorStatusesAndAbortsLeaveThePreviousFileUntouched)
{
    {
        // The inner block closes the file, and so writes it out, before the downloads begin.
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("versao anterior");
    }
    server.route("/erro", "falha interna", 500);
    server.route("/grande", bigBody());
    // An abort counts as a Transport failure but keeps status 200, because the answer's status had
    // arrived before the callback stopped the transfer.
    struct Case {
        const char* path;
        bool abort;
        HttpResponse::Failure failure;
        long status;
    } cases[] = {
        {"/nao-existe", false, HttpResponse::Failure::Status, 404},
        {"/erro", false, HttpResponse::Failure::Status, 500},
        {"/grande", true, HttpResponse::Failure::Transport, 200},
    };
    for (const Case& c : cases) {
        // Aborts only once some bytes have come in, so the interruption falls in the middle of the
        // body and not before it.
        const HttpResponse r = HttpClient().download(server.base() + QString::fromLatin1(c.path), target(),
                                                     [&](qint64 done, qint64) { return !(c.abort && done > 0); });
        EXPECT_FALSE(r.ok()) << c.path;
        EXPECT_EQ(r.failure, c.failure) << c.path;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_FALSE(r.text.isEmpty()) << c.path;
        // The earlier content must survive even the transfer that broke off halfway, so an
        // incomplete body may not be written over the target.
        EXPECT_EQ(readFile(target()), QByteArray("versao anterior")) << c.path;
    }
    EXPECT_TRUE(HttpClient()
                    .download(server.base() + QStringLiteral("/nao-existe"), target())
                    .text.contains(QStringLiteral("404")));
}

TEST_F(HttpDownload, FollowsRedirectsAndSendsTheUsualHeaders)
{
    LocalHttpServer::Route moved;
    moved.status = 302;
    // A path without a host, which the client has to resolve against the address it asked first.
    moved.location = "/destino";
    server.route("/origem", moved);
    server.route("/destino", "conteudo");
    const HttpResponse r = HttpClient().download(server.base() + QStringLiteral("/origem"), target());
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(readFile(target()), QByteArray("conteudo"));
    const auto requests = server.requests();
    // The server sees both steps: the original address and the one it pointed to.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].headers.value("accept").contains("text/html"));
    EXPECT_TRUE(requests[0].headers.value("user-agent").contains("libcurl"));
}

TEST(HttpFailures, RefusedConnectionAndSilentServerAreTransportFailures)
{
    quint16 closedPort = 0;
    {
        // Borrows a port number from a server that is gone at the end of the block, so nothing is
        // expected to listen there.
        LocalHttpServer gone;
        closedPort = gone.port();
    }
    QTemporaryDir dir;
    HttpResponse refused = HttpClient().download(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort),
                                                 dir.filePath(QStringLiteral("x")));
    EXPECT_EQ(refused.failure, HttpResponse::Failure::Transport);
    EXPECT_EQ(refused.code, CURLE_COULDNT_CONNECT);
    // A connection that never came about must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));

    // Accepts connections (the kernel completes them) and never answers.
    QTcpServer silent;
    // Port 0 lets the system choose a free port, which serverPort() then tells.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    HttpOptions options;
    // Keeps the wait for the silent server down to about a second.
    options.timeoutSeconds = 1;
    const HttpResponse late = HttpClient(options).get(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort()));
    EXPECT_EQ(late.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(late.text.contains(QStringLiteral("não respondeu a tempo"))) << late.text;

    // A local file address must not be read through the client: the call fails and returns no
    // content.
    const HttpResponse badScheme = HttpClient().get(QStringLiteral("file:///etc/passwd"));
    EXPECT_FALSE(badScheme.ok());
    EXPECT_TRUE(badScheme.body.isEmpty());
}

TEST(HttpPost, JsonAndMultipartReachTheServerAsSent)
{
    LocalHttpServer server;
    LocalHttpServer::Route answer;
    answer.body = R"({"ok":true})";
    answer.contentType = "application/json";
    server.route("/api/json", answer);
    server.route("/adm/Upload.aspx", "OK");

    // The accented letters show that the UTF-8 bytes travel unchanged, since the body is later
    // compared byte for byte.
    const QByteArray json = R"({"nome":"José Conceição","valor":12.5})";
    const HttpResponse r = HttpClient().postJson(server.base() + QStringLiteral("/api/json"), json);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(r.body, answer.body);
    EXPECT_EQ(r.contentType, QByteArray("application/json"));

    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("Relatório final.pdf"));
    {
        // The block closes the file, so its content is on disk when the client opens it by path.
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-conteudo");
    }
    // The first part sends a local file under a given name and type. The second is a plain field
    // whose value sits in the part itself.
    const HttpResponse up = HttpClient().postMultipart(
        server.base() + QStringLiteral("/adm/Upload.aspx"),
        {{QStringLiteral("File"), {}, QStringLiteral("Relatório final.pdf"), local, "application/pdf"},
         {QStringLiteral("sgOperacao"), "I", {}, {}, {}}});
    ASSERT_TRUE(up.ok()) << up.text;

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_TRUE(requests[0].headers.value("content-type").startsWith("application/json"));
    EXPECT_EQ(requests[0].body, json);
    EXPECT_TRUE(requests[1].headers.value("content-type").startsWith("multipart/form-data"));
    const QByteArray form = requests[1].body;
    // The accented file name is expected as raw UTF-8 inside the quotes, not in an encoded form.
    EXPECT_TRUE(form.contains("name=\"File\"; filename=\"" + QStringLiteral("Relatório final.pdf").toUtf8() + '"'))
        << form.toStdString();
    EXPECT_TRUE(form.contains("%PDF-conteudo"));
    // The empty line directly after the name shows that a plain field carries neither a file name
    // nor a type.
    EXPECT_TRUE(form.contains("name=\"sgOperacao\"\r\n\r\nI\r\n"));

    // A file that cannot be read is reported as LocalFile, and the request count stays at 2: the
    // form is not sent without it.
    const HttpResponse missing = HttpClient().postMultipart(
        server.base() + QStringLiteral("/adm/Upload.aspx"),
        {{QStringLiteral("File"), {}, {}, dir.filePath(QStringLiteral("nao-existe.pdf")), {}}});
    EXPECT_EQ(missing.failure, HttpResponse::Failure::LocalFile);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(HttpPost, AFormGoesUrlEncodedInOrderAndErrorAnswersKeepStatusLineAndBody)
{
    LocalHttpServer server;
    LocalHttpServer::Route refused;
    // An error status still delivers the answer's body, so a caller can read the reason the server
    // gives.
    refused.status = 401;
    refused.body = R"({"error":"invalid_client"})";
    server.route("/token", refused);
    const HttpResponse r = HttpClient().postForm(server.base() + QStringLiteral("/token"),
                                                 {{QStringLiteral("client_id"), QStringLiteral("a b&c=d")},
                                                  {QStringLiteral("nome"), QStringLiteral("José+1/2")}});
    EXPECT_EQ(r.failure, HttpResponse::Failure::Status);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.statusLine, QStringLiteral("HTTP/1.1 401 Unauthorized"));
    EXPECT_EQ(r.body, refused.body);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    // Blanks become %20 and not a plus sign, and a real plus becomes %2B. The é is encoded as its
    // two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(requests[0].body, QByteArray("client_id=a%20b%26c%3Dd&nome=Jos%C3%A9%2B1%2F2"));
    EXPECT_EQ(requests[0].headers.value("content-type"),
              QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    EXPECT_FALSE(requests[0].headers.contains("expect"));

    LocalHttpServer::Route custom;
    custom.status = 503;
    // A reason of its own shows that the status line is passed on as received and not rebuilt from
    // the number.
    custom.reason = "Em Manutencao";
    custom.body = "volte depois";
    server.route("/manutencao", custom);
    const HttpResponse down = HttpClient().get(server.base() + QStringLiteral("/manutencao"));
    EXPECT_EQ(down.statusLine, QStringLiteral("HTTP/1.1 503 Em Manutencao"));
    EXPECT_EQ(down.body, QByteArray("volte depois"));
}

TEST(HttpPost, WithRedirectsSwitchedOffA3xxIsTheAnswerAndOwnHeadersReplaceTheDefaults)
{
    LocalHttpServer server;
    LocalHttpServer::Route moved;
    moved.status = 302;
    moved.location = "/outro";
    moved.body = "movido";
    server.route("/api", moved);
    server.route("/outro", "nao devia chegar");
    HttpOptions options;
    options.followRedirects = false;
    // Accept and Content-Type are headers the client sets by itself. Giving them here must replace
    // those values, not add a second header.
    options.headers = {
        {"Accept", "application/json"}, {"Content-Type", "application/json; charset=UTF-8"}, {"x-itau-flowID", "F1"}};
    const QByteArray big(4096, 'x'); // large enough that libcurl would ask for "100 Continue"
    // The added quotes make the body 4098 bytes, which is why its size is later compared with
    // big.size() + 2.
    const HttpResponse r = HttpClient(options).postJson(server.base() + QStringLiteral("/api"), "\"" + big + "\"");
    EXPECT_EQ(r.failure, HttpResponse::Failure::Status);
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.statusLine, QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(r.body, QByteArray("movido"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1) << "the redirect was followed";
    // The names are looked up in lower case, as the test server records them.
    EXPECT_EQ(requests[0].headers.value("accept"), QByteArray("application/json"));
    EXPECT_EQ(requests[0].headers.value("content-type"), QByteArray("application/json; charset=UTF-8"));
    EXPECT_EQ(requests[0].headers.value("x-itau-flowid"), QByteArray("F1"));
    EXPECT_EQ(requests[0].body.size(), big.size() + 2);

    // Followed as before when the switch is on; the status line is the last answer's.
    const HttpResponse followed = HttpClient().get(server.base() + QStringLiteral("/api"));
    ASSERT_TRUE(followed.ok()) << followed.text;
    EXPECT_EQ(followed.statusLine, QStringLiteral("HTTP/1.1 200 OK"));
    EXPECT_EQ(followed.body, QByteArray("nao devia chegar"));
}

// A zlib stream ("deflate" content coding) of `plain`: Qt's compressed form without its
// four-byte length prefix.
QByteArray deflated(const QByteArray& plain)
{
    // Level 9 compresses as hard as zlib can, which the case with 64 MB of zeros depends on to
    // stay small on the wire.
    return qCompress(plain, 9).mid(4);
}

// Every answer is bounded twice: as it travels and once decoded. A body over the limit,
// declared or not, compressed or not, ends as TooLarge with nothing kept; one within the
// limit arrives whole, decoded.
TEST(HttpLimits, RepliesOverTheLimitBeforeOrAfterDecodingAreRefused)
{
    // 1 MB is 1 048 576 bytes. The refused bodies are twice that or decode to 64 times as much,
    // and the accepted ones hold half of it.
    constexpr qint64 kLimit = 1024 * 1024;
    const QByteArray twoMegabytes(2 * 1024 * 1024, 'a');
    // bigBody() has at least 600 KB, so the cut gives exactly 512 KB of text that does not repeat.
    const QByteArray halfMegabyte = bigBody().left(512 * 1024);
    struct Case {
        const char* name;
        QByteArray body;
        bool sendLength;
        QByteArray encoding;
        QByteArray expected; // empty: refused
    } cases[] = {
        {"declared length over the limit", twoMegabytes, true, {}, {}},
        {"no length, body over the limit", twoMegabytes, false, {}, {}},
        {"64 MB of zeros in a few kilobytes", deflated(QByteArray(64 * 1024 * 1024, '\0')), true, "deflate", {}},
        {"compressed within the limit", deflated(halfMegabyte), true, "deflate", halfMegabyte},
        {"plain within the limit", halfMegabyte, false, {}, halfMegabyte},
    };
    LocalHttpServer server;
    HttpOptions options;
    options.maxReplyBytes = kLimit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer::Route route;
        route.body = c.body;
        route.sendLength = c.sendLength;
        route.contentEncoding = c.encoding;
        // Each round sets the same path to the answer of its case.
        server.route("/r", route);
        const HttpResponse r = HttpClient(options).get(server.base() + QStringLiteral("/r"));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(r.failure, HttpResponse::Failure::TooLarge) << r.text;
            EXPECT_EQ(r.text, QStringLiteral("a resposta do servidor passa do limite de 1 MB"));
            EXPECT_TRUE(r.body.isEmpty());
            // The count may pass the limit by at most 64 KB, or 1 114 112 bytes in all. The client
            // therefore has to stop while data is arriving and not after decoding the whole body.
            EXPECT_LE(r.bytes, kLimit + 64 * 1024);
        } else {
            ASSERT_TRUE(r.ok()) << r.text;
            EXPECT_EQ(r.body, c.expected);
        }
    }

    // A file download has its own limit; over it, the file is not left behind.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("anexo.bin"));
    server.route("/arq", twoMegabytes);
    // maxReplyBytes is left alone here: the limit for a body written to a file is
    // maxDownloadBytes.
    HttpOptions download;
    download.maxDownloadBytes = kLimit;
    const HttpResponse d = HttpClient(download).download(server.base() + QStringLiteral("/arq"), target);
    EXPECT_EQ(d.failure, HttpResponse::Failure::TooLarge);
    EXPECT_FALSE(QFile::exists(target));
}

// A header value (a token, a flow id) holding a line break would add a header of its own:
// the request is refused before anything is sent, and the text repeats no value.
TEST(HttpLimits, HeaderValuesWithLineBreaksOrNulAreRefusedBeforeSending)
{
    LocalHttpServer server;
    server.route("/api", "ok");
    // The value with the NUL is given with its length, since a plain literal would end at the NUL
    // and lose the character under test. The last case puts the break into the name instead of the
    // value.
    const QList<QPair<QByteArray, QByteArray>> cases = {
        {"Authorization", "Bearer abc\r\nX-Injetado: sim"},
        {"x-itau-flowID", "F1\nX-Injetado: sim"},
        {"x-itau-flowID", QByteArray("F1\0X", 4)},
        {"X-Nome\r\nX-Injetado", "sim"},
    };
    for (const auto& header : cases) {
        SCOPED_TRACE(header.first.toStdString());
        HttpOptions options;
        options.headers = {header};
        const HttpResponse r = HttpClient(options).postJson(server.base() + QStringLiteral("/api"), "{}");
        EXPECT_EQ(r.failure, HttpResponse::Failure::Refused);
        // The refusal may not quote the header, because its text can end up in a message or a log
        // while the value may be a token.
        EXPECT_FALSE(r.text.contains(QStringLiteral("Injetado"))) << r.text;
        EXPECT_FALSE(r.text.contains(QStringLiteral("abc"))) << r.text;
    }
    // Checked once after the loop: not one of the cases reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
    HttpOptions clean;
    // The same kind of header without a break goes through, so the refusals come from the
    // characters and not from the name.
    clean.headers = {{"x-itau-flowID", "F1"}};
    EXPECT_TRUE(HttpClient(clean).postJson(server.base() + QStringLiteral("/api"), "{}").ok());
}

// The authority and its certificates are made once for the whole suite, and the tests only read
// them.
class HttpsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pki = new TestPki; }
    static void TearDownTestSuite()
    {
        delete pki;
        pki = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a test does not go on with
        // certificates that are not there.
        if (!pki->ok())
            GTEST_FAIL() << "openssl não criou a autoridade de teste";
    }
    // Naming the authority for client certificates is what makes the server ask for one; without
    // it any client may connect.
    static LocalHttpServer::Tls serverTls(bool requireClient)
    {
        LocalHttpServer::Tls tls;
        tls.certificate = QSslCertificate(pki->read(QStringLiteral("server.pem")));
        // QSslKey has to be told the algorithm, and the server key is an elliptic curve key.
        tls.key = QSslKey(pki->read(QStringLiteral("server.key")), QSsl::Ec);
        if (requireClient)
            tls.clientAuthorities = {QSslCertificate(pki->read(QStringLiteral("ca.pem")))};
        return tls;
    }
    static inline TestPki* pki = nullptr;
};

// The same server and path are asked twice, and the two requests differ only in the authority
// file.
TEST_F(HttpsTest, PeerIsVerifiedAgainstTheGivenAuthority)
{
    LocalHttpServer server(serverTls(false));
    ASSERT_TRUE(server.listening());
    server.route("/seguro", "dados");

    HttpOptions trusted;
    trusted.tls.caFile = pki->caFile();
    const HttpResponse ok = HttpClient(trusted).get(server.base() + QStringLiteral("/seguro"));
    ASSERT_TRUE(ok.ok()) << ok.text;
    EXPECT_EQ(ok.body, QByteArray("dados"));

    // With the default options the test authority is unknown, so the connection ends in the TLS
    // handshake, before a status or a body exists.
    const HttpResponse untrusted = HttpClient().get(server.base() + QStringLiteral("/seguro"));
    EXPECT_EQ(untrusted.failure, HttpResponse::Failure::Transport);
    EXPECT_EQ(untrusted.code, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(untrusted.body.isEmpty());
}

TEST_F(HttpsTest, ARedirectNeverDowngradesToPlainHttp)
{
    LocalHttpServer secure(serverTls(false));
    LocalHttpServer plain;
    ASSERT_TRUE(secure.listening() && plain.listening());
    // The plain server would answer this path, so an empty request list can only mean that the
    // client did not go there.
    plain.route("/instalador", "claro");
    secure.route("/seguro", "seguro");
    LocalHttpServer::Route toPlain;
    toPlain.status = 302;
    // An absolute address, so the redirect changes the scheme from https to http as well as the
    // port.
    toPlain.location = (plain.base() + QStringLiteral("/instalador")).toUtf8();
    secure.route("/rebaixa", toPlain);
    LocalHttpServer::Route toSecure;
    toSecure.status = 302;
    toSecure.location = "/seguro";
    secure.route("/muda", toSecure);

    HttpOptions options;
    options.tls.caFile = pki->caFile();
    const HttpResponse downgraded = HttpClient(options).get(secure.base() + QStringLiteral("/rebaixa"));
    EXPECT_FALSE(downgraded.ok());
    EXPECT_TRUE(plain.requests().isEmpty()) << "the plain server was reached";
    // A redirect that stays on https is still followed, so it is the change of scheme that was
    // refused and not redirects as such.
    const HttpResponse same = HttpClient(options).get(secure.base() + QStringLiteral("/muda"));
    ASSERT_TRUE(same.ok()) << same.text;
    EXPECT_EQ(same.body, QByteArray("seguro"));
}

TEST_F(HttpsTest, ClientCertificateAndKeyGoFromMemory)
{
    LocalHttpServer server(serverTls(true));
    ASSERT_TRUE(server.listening());
    server.route("/api/oauth/token", R"({"access_token":"x"})");

    HttpOptions withoutCertificate;
    withoutCertificate.tls.caFile = pki->caFile();
    // The server asks for a client certificate, so a request without one must fail although the
    // server itself is verified.
    EXPECT_FALSE(
        HttpClient(withoutCertificate).postJson(server.base() + QStringLiteral("/api/oauth/token"), "{}").ok());

    // A copy that adds only the certificate and its key, so nothing else can explain the different
    // outcome.
    HttpOptions withCertificate = withoutCertificate;
    // These fields take the PEM text itself, not a path, so the key need not be written to a file
    // for the client.
    withCertificate.tls.clientCertificatePem = pki->read(QStringLiteral("client.pem"));
    withCertificate.tls.clientKeyPem = pki->read(QStringLiteral("client.key"));
    const HttpResponse r =
        HttpClient(withCertificate).postJson(server.base() + QStringLiteral("/api/oauth/token"), "{}");
    ASSERT_TRUE(r.ok()) << r.text;
    const auto requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    // The name is read from the certificate the client presented. last() picks the request just
    // made, whatever the attempt before it left in the list.
    EXPECT_EQ(requests.last().clientCommonName, QStringLiteral("Cliente de Teste"));
}

} // namespace
