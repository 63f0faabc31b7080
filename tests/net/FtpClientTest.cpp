/*
 * Drives an FTP client against a test server and checks each outcome twice: by the step at which
 * the client says it failed, and by what the server's own file tree then holds. A test that needs
 * a server gets a shared one, asserts that it is usable, resets it, creates the remote folder and
 * only then builds a client from an endpoint derived from that server. Two tests aim at a closed
 * loopback port instead, and the last one checks folder encoding and address parsing with no
 * connection at all.
 */
#include "platform/net/FtpClient.h"
#include "tests/net/FtpTestServer.h"
#include "tests/net/StandInAssert.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using exq::net::FtpClient;
using exq::net::FtpEndpoint;
using exq::net::FtpResult;
using exq::test::FtpTestServer;

namespace {

// GoogleTest builds a new fixture object for each test, so local files never carry over from one
// test to the next. The servers are shared and do outlive a test, which is why the tests call
// reset() before makeFolder().
class FtpClientTest : public ::testing::Test {
protected:
    // With the default name, repeated calls in one test write to the same path, so an upload has
    // to finish before the next call replaces its source. The remote name is passed to upload()
    // separately, so this local name does not matter to the server-side checks.
    QString localFile(const QByteArray& content, const QString& name = QStringLiteral("origem.bin"))
    {
        return exq::test::writeLocalFile(files, name, content);
    }

    // Leaves the TLS mode at its default, so tests see what the client does unasked. With
    // trustServer false no CA file is set, and the server's certificate then has nothing to vouch
    // for it.
    static FtpEndpoint endpointFor(const FtpTestServer& server, bool trustServer = true)
    {
        FtpEndpoint e;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(e.setAddress(server.address()));
        e.user = QString::fromLatin1(FtpTestServer::kUser);
        e.password = QString::fromLatin1(FtpTestServer::kPassword);
        if (trustServer)
            e.tlsSettings.caFile = server.certificate();
        e.connectTimeoutSeconds = 10;
        return e;
    }

    QTemporaryDir files;
};

TEST_F(FtpClientTest, UploadStoresTheFileInTheFolderAndReplacesAnExistingOne)
{
    FtpTestServer& server = FtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(server);
    ASSERT_TRUE(server.reset());
    server.makeFolder(QStringLiteral("protocolo/Arquivos"));
    FtpClient client(endpointFor(server));

    // The explicit length keeps the embedded NUL and the two bytes after it: 8 for "primeira", 2
    // for CR LF, 7 for "versão" (ã takes two in UTF-8) and 3 for the tail make 20. The CR LF pair
    // and the NUL would expose a text-mode transfer or a C-string cut.
    QByteArray binary("primeira\r\nversão\0\x01\xff", 20);
    FtpResult first = client.upload(QStringLiteral("/protocolo/Arquivos/"), localFile(binary), QStringLiteral("a.bin"));
    ASSERT_TRUE(first.ok()) << first.text.toStdString();
    EXPECT_EQ(server.read(QStringLiteral("protocolo/Arquivos/a.bin")), binary); // binary, byte for byte

    FtpResult second =
        client.upload(QStringLiteral("/protocolo/Arquivos/"), localFile("segunda"), QStringLiteral("a.bin"));
    ASSERT_TRUE(second.ok()) << second.text.toStdString();
    EXPECT_EQ(server.read(QStringLiteral("protocolo/Arquivos/a.bin")), QByteArray("segunda"));
}

TEST_F(FtpClientTest, NamesWithBlanksAndAccentsTravelIntactBothWays)
{
    FtpTestServer& server = FtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(server);
    ASSERT_TRUE(server.reset());
    server.makeFolder(QStringLiteral("Pasta com espaço/Ação"));
    FtpClient client(endpointFor(server));
    const QString folder = QStringLiteral("/Pasta com espaço/Ação/");
    // Besides blanks and accents, the last name holds characters with a meaning in URLs: an
    // unescaped % would start an escape and # a fragment. Each file contains its own name, so a
    // mix-up between names would show in the content as well.
    for (const QString& name : {QStringLiteral("nome com espaços.txt"), QStringLiteral("Certidão de Óbito nº 3.pdf"),
                                QStringLiteral("çãéü ÇÃÉÜ.txt"), QStringLiteral("100%#&+;.txt")}) {
        SCOPED_TRACE(name.toStdString());
        FtpResult up = client.upload(folder, localFile(name.toUtf8()), name);
        ASSERT_TRUE(up.ok()) << up.text.toStdString();
        EXPECT_EQ(server.read(QStringLiteral("Pasta com espaço/Ação/") + name), name.toUtf8());
        // Removing by the same name proves that deletion encodes it as the upload did; a mismatch
        // would leave the file on the server.
        FtpResult del = client.remove(folder, name);
        ASSERT_TRUE(del.ok()) << del.text.toStdString();
        EXPECT_FALSE(server.exists(QStringLiteral("Pasta com espaço/Ação/") + name));
    }
}

TEST_F(FtpClientTest, DeletingAMissingFileFailsAtTheTransferStep)
{
    FtpTestServer& server = FtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(server);
    ASSERT_TRUE(server.reset());
    server.makeFolder(QStringLiteral("dir"));
    // The folder exists, so only the file itself can be the cause of the failure.
    FtpResult r = FtpClient(endpointFor(server)).remove(QStringLiteral("/dir"), QStringLiteral("nao-existe.txt"));
    EXPECT_EQ(r.failedAt, FtpResult::Step::Transfer);
    EXPECT_FALSE(r.text.isEmpty());
}

TEST_F(FtpClientTest, AMissingFolderFailsAtTheFolderStepAndIsNotCreated)
{
    FtpTestServer& server = FtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(server);
    ASSERT_TRUE(server.reset());
    FtpClient client(endpointFor(server));
    EXPECT_EQ(client.upload(QStringLiteral("/nao/existe/"), localFile("x"), QStringLiteral("x.txt")).failedAt,
              FtpResult::Step::Folder);
    EXPECT_EQ(client.remove(QStringLiteral("/nao/existe/"), QStringLiteral("x.txt")).failedAt, FtpResult::Step::Folder);
    // Checks the topmost missing folder, so even a partly created path would be noticed.
    EXPECT_FALSE(server.exists(QStringLiteral("nao")));
}

TEST_F(FtpClientTest, RefusedLoginFailsAtTheConnectStep)
{
    FtpTestServer& server = FtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(server);
    ASSERT_TRUE(server.reset());
    server.makeFolder(QStringLiteral("dir"));
    FtpEndpoint e = endpointFor(server);
    // Only the password is wrong; folder and local file are valid, which pins the failure on the
    // login.
    e.password = QStringLiteral("errada");
    FtpResult r = FtpClient(e).upload(QStringLiteral("/dir"), localFile("x"), QStringLiteral("x.txt"));
    EXPECT_EQ(r.failedAt, FtpResult::Step::Connect);
    EXPECT_TRUE(r.text.contains(QStringLiteral("usuário ou senha recusados"))) << r.text.toStdString();
    EXPECT_FALSE(r.text.contains(QStringLiteral("errada"))); // the password is never echoed
    EXPECT_FALSE(server.exists(QStringLiteral("dir/x.txt")));
}

TEST_F(FtpClientTest, UnreachableHostFailsAtTheConnectStep)
{
    FtpEndpoint e;
    // Nothing listens on this port, so the failure comes from the connection itself, before any
    // login or folder is involved.
    ASSERT_TRUE(e.setAddress(QStringLiteral("127.0.0.1:%1").arg(exq::test::closedLoopbackPort())));
    e.user = QStringLiteral("ti");
    e.password = QStringLiteral("x");
    FtpResult r = FtpClient(e).remove(QStringLiteral("/"), QStringLiteral("x.txt"));
    EXPECT_EQ(r.failedAt, FtpResult::Step::Connect);
    EXPECT_TRUE(r.text.contains(QStringLiteral("não foi possível conectar"))) << r.text.toStdString();
}

TEST_F(FtpClientTest, TlsIsUsedWhenOfferedAndTheCertificateIsVerified)
{
    // This server refuses plain sessions on both channels: success proves TLS was used.
    FtpTestServer& tlsOnly = FtpTestServer::shared(QStringLiteral("tls only"), FtpTestServer::Tls::Required);
    EXQ_ASSERT_NO_FAILURE(tlsOnly);
    ASSERT_TRUE(tlsOnly.reset());
    tlsOnly.makeFolder(QStringLiteral("dir"));
    FtpResult ok =
        FtpClient(endpointFor(tlsOnly)).upload(QStringLiteral("/dir"), localFile("seguro"), QStringLiteral("s.txt"));
    ASSERT_TRUE(ok.ok()) << ok.text.toStdString();
    EXPECT_EQ(tlsOnly.read(QStringLiteral("dir/s.txt")), QByteArray("seguro"));

    // A certificate nobody vouches for is refused, before the login is sent.
    FtpResult untrusted =
        FtpClient(endpointFor(tlsOnly, false)).upload(QStringLiteral("/dir"), localFile("x"), QStringLiteral("u.txt"));
    EXPECT_EQ(untrusted.failedAt, FtpResult::Step::Connect);
    EXPECT_TRUE(untrusted.text.contains(QStringLiteral("certificado"))) << untrusted.text.toStdString();
    EXPECT_FALSE(tlsOnly.exists(QStringLiteral("dir/u.txt")));
}

TEST_F(FtpClientTest, AServerWithoutTlsIsUsedInPlainTextUnlessTlsIsRequired)
{
    FtpTestServer& plain = FtpTestServer::shared(QStringLiteral("plain"), FtpTestServer::Tls::None);
    EXQ_ASSERT_NO_FAILURE(plain);
    ASSERT_TRUE(plain.reset());
    plain.makeFolder(QStringLiteral("dir"));
    FtpEndpoint e = endpointFor(plain);
    EXPECT_TRUE(FtpClient(e).upload(QStringLiteral("/dir"), localFile("claro"), QStringLiteral("p.txt")).ok());
    EXPECT_EQ(plain.read(QStringLiteral("dir/p.txt")), QByteArray("claro"));

    // Same server and endpoint as the successful upload above; only the TLS mode changes, so the
    // refusal comes from that setting.
    e.tls = FtpEndpoint::Tls::Required;
    FtpResult refused = FtpClient(e).upload(QStringLiteral("/dir"), localFile("x"), QStringLiteral("r.txt"));
    EXPECT_EQ(refused.failedAt, FtpResult::Step::Connect);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("TLS"))) << refused.text.toStdString();
    EXPECT_FALSE(plain.exists(QStringLiteral("dir/r.txt")));
}

TEST_F(FtpClientTest, RemoteNamesStayInsideTheTargetFolder)
{
    FtpTestServer& server = FtpTestServer::shared();
    EXQ_ASSERT_NO_FAILURE(server);
    ASSERT_TRUE(server.reset());
    server.makeFolder(QStringLiteral("alvo"));
    FtpClient client(endpointFor(server));
    // Only the last path component is kept: "../fora.txt" is stored as alvo/fora.txt. The Windows
    // path below shows that backslashes count as separators too.
    ASSERT_TRUE(client.upload(QStringLiteral("/alvo"), localFile("1"), QStringLiteral("../fora.txt")).ok());
    EXPECT_TRUE(server.exists(QStringLiteral("alvo/fora.txt")));
    EXPECT_FALSE(server.exists(QStringLiteral("fora.txt")));
    ASSERT_TRUE(client.upload(QStringLiteral("/alvo"), localFile("2"), QStringLiteral("C:\\temp\\win.txt")).ok());
    EXPECT_TRUE(server.exists(QStringLiteral("alvo/win.txt")));

    // A line break would smuggle a second command onto the control connection.
    for (const QString& bad :
         {QStringLiteral("a.txt\r\nDELE fora.txt"), QStringLiteral(".."), QStringLiteral("dir/")}) {
        // These names leave no usable last component or contain a line break. They are refused,
        // not repaired, and the step is Transfer because the folder itself is valid.
        EXPECT_EQ(client.upload(QStringLiteral("/alvo"), localFile("3"), bad).failedAt, FtpResult::Step::Transfer);
        EXPECT_EQ(client.remove(QStringLiteral("/alvo"), bad).failedAt, FtpResult::Step::Transfer);
    }
    // Still present after the loop, so the DELE embedded in the first bad name was not carried
    // out.
    EXPECT_TRUE(server.exists(QStringLiteral("alvo/fora.txt")));
}

TEST_F(FtpClientTest, AMissingLocalFileIsATransferFailure)
{
    FtpEndpoint e;
    // The closed port makes the order visible: had the client connected before checking the local
    // file, the failure would be reported at Connect instead of Transfer.
    ASSERT_TRUE(e.setAddress(QStringLiteral("127.0.0.1:%1").arg(exq::test::closedLoopbackPort())));
    FtpResult r =
        FtpClient(e).upload(QStringLiteral("/"), files.path() + QStringLiteral("/sumiu.txt"), QStringLiteral("x"));
    EXPECT_EQ(r.failedAt, FtpResult::Step::Transfer);
    EXPECT_TRUE(r.text.contains(QStringLiteral("sumiu.txt")));
}

TEST(FtpPaths, FoldersAndAddresses)
{
    // A leading slash becomes %2F, since a plain one in an FTP URL only separates host from path
    // and leaves the folder relative to the login directory. A missing final slash is added, an
    // existing one is not doubled, and an empty folder stays empty. Separators stay literal while
    // other bytes are escaped as UTF-8: "ç" gives %C3%A7.
    struct Case {
        QString folder;
        QByteArray path;
    } cases[] = {
        {QStringLiteral("/protocolo/Arquivos/"), "%2Fprotocolo/Arquivos/"},
        {QStringLiteral("protocolo/Arquivos"), "protocolo/Arquivos/"},
        {QStringLiteral("/"), "%2F"},
        {QString(), ""},
        {QStringLiteral("/a b/Ação"), "%2Fa%20b/A%C3%A7%C3%A3o/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FtpClient::folderPath(c.folder), c.path) << c.folder.toStdString();

    // One endpoint is reused for all addresses, so each accepted call has to overwrite the
    // previous host and port. Without a port the result is 21.
    FtpEndpoint e;
    EXPECT_TRUE(e.setAddress(QStringLiteral("ftp.exemplo.com.br")));
    EXPECT_EQ(e.host, QStringLiteral("ftp.exemplo.com.br"));
    EXPECT_EQ(e.port, 21);
    EXPECT_TRUE(e.setAddress(QStringLiteral("10.1.2.3:2121")));
    EXPECT_EQ(e.port, 2121);
    EXPECT_TRUE(e.setAddress(QStringLiteral("[::1]:990")));
    // The brackets stay in the host, keeping the colons of an IPv6 address apart from the one
    // before the port.
    EXPECT_EQ(e.host, QStringLiteral("[::1]"));
    // Rejected are an empty address, ports outside 1 to 65535, and anything beyond host and port,
    // such as a user, a scheme or a blank.
    for (const QString& bad : {QString(), QStringLiteral("host:0"), QStringLiteral("host:99999"),
                               QStringLiteral("user@host"), QStringLiteral("ftp://host"), QStringLiteral("a b")})
        EXPECT_FALSE(e.setAddress(bad)) << bad.toStdString();
}

} // namespace
