/*
 * Drives the FTP upload and delete calls of a TLocal session against loopback servers and checks
 * both sides of a call: the returned value or error text, and the files on the server's disk. The
 * fixture resets the shared server, fills the EXQ_FTP_* environment variables and then builds the
 * session; TearDown drops the session before the variables are removed. Tests that need a second
 * address take another server from FtpTestServer::shared by role and reset it first, because its
 * files outlive a test. The local side of an upload is written to a temporary folder that belongs
 * to the fixture.
 */
#include "core/services/FtpServices.h"
#include "core/Local.h"
#include "platform/net/Curl.h"
#include "tests/net/FtpTestServer.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using exq::test::FtpTestServer;

namespace {

// The server gives its account as plain char arrays while the session's calls take QString, so
// both are converted once here.
const QString kUser = QString::fromLatin1(FtpTestServer::kUser);
const QString kPassword = QString::fromLatin1(FtpTestServer::kPassword);

// A session whose deployment settings point the FTP services at loopback servers.
class FtpServicesTest : public ::testing::Test {
protected:
    // A failed ASSERT returns from SetUp at once; GoogleTest then skips the test body but still
    // runs TearDown, which therefore has to cope with a null session.
    void SetUp() override
    {
        // The map inside shared() owns the server, so the fixture holds a bare pointer and must
        // not delete it.
        server = &FtpTestServer::shared();
        ASSERT_TRUE(server->failure().isEmpty()) << server->failure().toStdString();
        ASSERT_TRUE(server->reset());
        // reset() has just emptied the home, so the folder has to be made again for each test.
        server->makeFolder(QStringLiteral("protocolo/Arquivos"));
        setEnv("EXQ_FTP_USUARIO", kUser);
        setEnv("EXQ_FTP_SENHA", kPassword);
        // The certificate is generated anew for each server object, so its path is handed over at
        // run time for the client to trust it.
        setEnv("EXQ_FTP_CERTIFICADOCA", server->certificate());
        // Some tests call setEnv again after this point and expect the living session to pick the
        // values up at its next call.
        session = std::make_unique<TLocal>();
    }

    // Removes the variables instead of restoring earlier values, so the next test in the same
    // process starts without them.
    void TearDown() override
    {
        session.reset();
        for (const QByteArray& name : touched)
            qunsetenv(name.constData());
    }

    // Tests must set variables through here and not with qputenv alone: only names recorded in
    // touched are removed by TearDown.
    void setEnv(const char* name, const QString& value)
    {
        qputenv(name, value.toUtf8());
        touched.append(name);
    }

    // Two calls with the same name write the same file, the later content replacing the earlier.
    // The file goes away with the fixture's temporary folder.
    QString localFile(const QByteArray& content, const QString& name = QStringLiteral("anexo.txt"))
    {
        return exq::test::writeLocalFile(files, name, content);
    }

    // Picks a port anew on each call, so two calls may give two different addresses.
    static QString unreachable() { return QStringLiteral("127.0.0.1:%1").arg(exq::test::closedLoopbackPort()); }

    FtpTestServer* server = nullptr;
    std::unique_ptr<TLocal> session;
    QList<QByteArray> touched;
    QTemporaryDir files;
};

// Gives the folder without a leading slash and expects the file below the account's home all the
// same. The second upload uses the same remote name, so the server must end up with "dois" and not
// with "um" or both contents.
TEST_F(FtpServicesTest, UploadPutsASlashInFrontOfTheFolderAndReplaces)
{
    // Starts with leftover text to show that a successful call empties the error argument.
    QString erro = QStringLiteral("lixo");
    EXPECT_TRUE(session->AnexarUmArquivoViaFTP(server->address(), kUser, kPassword,
                                               QStringLiteral("protocolo/Arquivos/"), localFile("um"),
                                               QStringLiteral("120126-Relatório final.pdf"), erro));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_TRUE(session->AnexarUmArquivoViaFTP(server->address(), kUser, kPassword,
                                               QStringLiteral("protocolo/Arquivos/"), localFile("dois"),
                                               QStringLiteral("120126-Relatório final.pdf"), erro));
    // read() gives an empty array for a missing file, so this comparison also proves that the file
    // is there.
    EXPECT_EQ(server->read(QStringLiteral("protocolo/Arquivos/120126-Relatório final.pdf")), QByteArray("dois"));
}

// The start of the text tells the caller which step failed: connecting and login, sending, or
// deleting. The rest of the message is left open so that its wording may vary.
TEST_F(FtpServicesTest, FailuresComeBackWithTheirPrefix)
{
    struct Case {
        const char* what;
        QString host;
        QString password;
        QString prefix;
    } cases[] = {
        {"unreachable host", unreachable(), kPassword, QStringLiteral("Erro ao conectar: ")},
        {"refused login", server->address(), QStringLiteral("errada"), QStringLiteral("Erro ao conectar: ")},
        {"malformed address", QStringLiteral("ftp://x"), kPassword, QStringLiteral("Erro ao conectar: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString erro;
        EXPECT_FALSE(session->AnexarUmArquivoViaFTP(c.host, kUser, c.password, exq::ftp::PastaArquivosProtocolo,
                                                    localFile("x"), QStringLiteral("x.txt"), erro));
        EXPECT_TRUE(erro.startsWith(c.prefix)) << erro.toStdString();
        // The refused password must not be repeated in the text. This looks for "errada" only, so
        // it bears on the refused login row.
        EXPECT_FALSE(erro.contains(QStringLiteral("errada")));
        // Cleared so that the check below sees the deletion's own text and not what the upload
        // left behind.
        erro.clear();
        EXPECT_FALSE(session->DeletarUmArquivoViaFTP(c.host, kUser, c.password, exq::ftp::PastaArquivosProtocolo,
                                                     QStringLiteral("x.txt"), erro));
        EXPECT_TRUE(erro.startsWith(c.prefix)) << erro.toStdString();
    }
    // The refused login is the row that names this server, and it must have stored nothing.
    EXPECT_FALSE(server->exists(QStringLiteral("protocolo/Arquivos/x.txt")));

    // From here on the address and login are good, so the failure has to come from a later step:
    // first a local file that does not exist, then a remote file that was not uploaded.
    QString erro;
    EXPECT_FALSE(session->AnexarUmArquivoViaFTP(server->address(), kUser, kPassword, exq::ftp::PastaArquivosProtocolo,
                                                files.path() + QStringLiteral("/sumiu.txt"), QStringLiteral("x.txt"),
                                                erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao enviar: "))) << erro.toStdString();
    // erro still holds the upload's text at this point; the new prefix shows that a call replaces
    // the old text instead of adding to it.
    EXPECT_FALSE(session->DeletarUmArquivoViaFTP(server->address(), kUser, kPassword, exq::ftp::PastaArquivosProtocolo,
                                                 QStringLiteral("nunca enviado.txt"), erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao excluir: "))) << erro.toStdString();
}

// Upload and presence are asserted first, because the absence of a file that had not arrived would
// prove nothing about the deletion. The name has a space, which must survive both directions.
TEST_F(FtpServicesTest, DeleteRemovesTheFile)
{
    QString erro;
    ASSERT_TRUE(session->AnexarUmArquivoViaFTP(server->address(), kUser, kPassword, exq::ftp::PastaArquivosProtocolo,
                                               localFile("x"), QStringLiteral("com espaço.txt"), erro));
    ASSERT_TRUE(server->exists(QStringLiteral("protocolo/Arquivos/com espaço.txt")));
    EXPECT_TRUE(session->DeletarUmArquivoViaFTP(server->address(), kUser, kPassword, exq::ftp::PastaArquivosProtocolo,
                                                QStringLiteral("com espaço.txt"), erro));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_FALSE(server->exists(QStringLiteral("protocolo/Arquivos/com espaço.txt")));
}

// The failures tested above return false and fill erro, but a folder that cannot be entered leaves
// both calls as a NetError. A caller therefore has to handle both ways of failing.
TEST_F(FtpServicesTest, AFolderThatCannotBeEnteredIsThrownToTheCaller)
{
    QString erro;
    EXPECT_THROW(session->AnexarUmArquivoViaFTP(server->address(), kUser, kPassword, QStringLiteral("/nao/existe/"),
                                                localFile("x"), QStringLiteral("x.txt"), erro),
                 exq::net::NetError);
    EXPECT_THROW(session->DeletarUmArquivoViaFTP(server->address(), kUser, kPassword, QStringLiteral("/nao/existe/"),
                                                 QStringLiteral("x.txt"), erro),
                 exq::net::NetError);
}

// publicHost's account is made with "outra-senha" while EXQ_FTP_SENHA holds kPassword, so the
// upload cannot succeed there and has to move on to the second address.
TEST_F(FtpServicesTest, ProtocolAttachmentsFallBackToTheInternalAddress)
{
    // The public host refuses the account; the internal one takes it.
    FtpTestServer& publicHost =
        FtpTestServer::shared(QStringLiteral("public"), FtpTestServer::Tls::Offered, QStringLiteral("outra-senha"));
    ASSERT_TRUE(publicHost.failure().isEmpty()) << publicHost.failure().toStdString();
    ASSERT_TRUE(publicHost.reset());
    publicHost.makeFolder(QStringLiteral("protocolo/Arquivos"));
    setEnv("EXQ_FTP_SERVIDOR", publicHost.address());
    setEnv("EXQ_FTP_SERVIDORINTERNO", server->address());

    // This call returns nothing; a failure on both addresses would leave it as an exception and
    // fail the test.
    session->AnexarArquivoDoProtocoloViaFTP(localFile("conteúdo"), QStringLiteral("121226101010-Ofício.pdf"));
    EXPECT_EQ(server->read(QStringLiteral("protocolo/Arquivos/121226101010-Ofício.pdf")), QByteArray("conteúdo"));
    EXPECT_FALSE(publicHost.exists(QStringLiteral("protocolo/Arquivos/121226101010-Ofício.pdf")));

    QString erro;
    // The file lies on the internal server only, so true together with its absence below shows
    // that the deletion goes on to the second address as well.
    EXPECT_TRUE(session->DeletarArquivoDoProtocoloViaFTP(QStringLiteral("121226101010-Ofício.pdf"), erro));
    EXPECT_FALSE(server->exists(QStringLiteral("protocolo/Arquivos/121226101010-Ofício.pdf")));
}

// With the main host working, the file must land there and the internal one must stay without it.
TEST_F(FtpServicesTest, ProtocolAttachmentsUseTheMainHostFirst)
{
    FtpTestServer& internalHost = FtpTestServer::shared(QStringLiteral("internal"));
    ASSERT_TRUE(internalHost.failure().isEmpty());
    ASSERT_TRUE(internalHost.reset());
    internalHost.makeFolder(QStringLiteral("protocolo/Arquivos"));
    setEnv("EXQ_FTP_SERVIDOR", server->address());
    setEnv("EXQ_FTP_SERVIDORINTERNO", internalHost.address());
    session->AnexarArquivoDoProtocoloViaFTP(localFile("x"), QStringLiteral("principal.txt"));
    EXPECT_TRUE(server->exists(QStringLiteral("protocolo/Arquivos/principal.txt")));
    EXPECT_FALSE(internalHost.exists(QStringLiteral("protocolo/Arquivos/principal.txt")));
}

// The two calls report the same situation differently: the upload throws one general NetError, the
// deletion returns false with the connection text in erro.
TEST_F(FtpServicesTest, ProtocolAttachmentFailsWhenBothAddressesFail)
{
    setEnv("EXQ_FTP_SERVIDOR", unreachable());
    setEnv("EXQ_FTP_SERVIDORINTERNO", unreachable());
    const QString path = localFile("x", QStringLiteral("perdido.txt"));
    try {
        session->AnexarArquivoDoProtocoloViaFTP(path, QStringLiteral("perdido.txt"));
        // Without this line a call that does not throw would let the test pass.
        FAIL() << "no error";
    } catch (const exq::net::NetError& e) {
        // The text ends with the local path, not with the name the file was to get on the server.
        EXPECT_EQ(e.text(), QStringLiteral("não foi possível anexar o arquivo ") + path);
    }
    QString erro;
    EXPECT_FALSE(session->DeletarArquivoDoProtocoloViaFTP(QStringLiteral("perdido.txt"), erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao conectar: ")));
}

// Calls the function in exq::ftp directly, since the progress callback and the cause are passed
// there. The callback's result steers the transfer: true lets it go on, false stops it.
TEST_F(FtpServicesTest, ProtocolAttachmentsReportProgressAndStopWhenAsked)
{
    FtpTestServer& internalHost = FtpTestServer::shared(QStringLiteral("internal"));
    ASSERT_TRUE(internalHost.failure().isEmpty());
    ASSERT_TRUE(internalHost.reset());
    internalHost.makeFolder(QStringLiteral("protocolo/Arquivos"));
    setEnv("EXQ_FTP_SERVIDOR", server->address());
    setEnv("EXQ_FTP_SERVIDORINTERNO", internalHost.address());
    const QByteArray content(300000, 'p');
    // Overwritten by each report, so after the upload they hold the last one: 300000 sent of
    // 300000.
    qint64 last = 0, size = 0;
    exq::ftp::AnexarArquivoDoProtocoloViaFTP(session->Implantacao.get(), localFile(content), QStringLiteral("p.bin"),
                                             [&](qint64 sent, qint64 total) {
                                                 last = sent;
                                                 size = total;
                                                 return true;
                                             });
    EXPECT_EQ(size, content.size());
    EXPECT_EQ(last, content.size());
    EXPECT_EQ(server->read(QStringLiteral("protocolo/Arquivos/p.bin")), content);

    // Stopped by the caller: the internal address is not tried, and the cause is given.
    QString causa;
    // A name of its own, so that p.bin from the first half cannot be taken for this upload's
    // result.
    const QString path = localFile(content, QStringLiteral("parado.bin"));
    try {
        exq::ftp::AnexarArquivoDoProtocoloViaFTP(
            session->Implantacao.get(), path, QStringLiteral("parado.bin"), [](qint64, qint64) { return false; },
            &causa);
        FAIL() << "no error";
    } catch (const exq::net::NetError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("não foi possível anexar o arquivo ") + path);
    }
    // The exception carries the same general text as when both addresses fail, so only causa tells
    // the caller more.
    EXPECT_FALSE(causa.isEmpty());
    EXPECT_FALSE(internalHost.exists(QStringLiteral("protocolo/Arquivos/parado.bin")));
}

// One session makes all three uploads, which shows that the permission for clear text is read
// without building a new session.
TEST_F(FtpServicesTest, AServerWithoutTlsIsRefusedUnlessClearTextIsAllowed)
{
    FtpTestServer& plain = FtpTestServer::shared(QStringLiteral("plain"), FtpTestServer::Tls::None);
    ASSERT_TRUE(plain.failure().isEmpty());
    ASSERT_TRUE(plain.reset());
    plain.makeFolder(QStringLiteral("protocolo/Arquivos"));
    QString erro;
    EXPECT_FALSE(session->AnexarUmArquivoViaFTP(plain.address(), kUser, kPassword, exq::ftp::PastaArquivosProtocolo,
                                                localFile("x"), QStringLiteral("x.txt"), erro));
    // The refusal counts as a failure to connect, and the check below shows that no file got
    // through in clear text.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao conectar: ")));
    EXPECT_FALSE(plain.exists(QStringLiteral("protocolo/Arquivos/x.txt")));
    // A server that offers TLS is fine.
    EXPECT_TRUE(session->AnexarUmArquivoViaFTP(server->address(), kUser, kPassword, exq::ftp::PastaArquivosProtocolo,
                                               localFile("x"), QStringLiteral("x.txt"), erro))
        << erro.toStdString();
    // The administrator may allow clear text for a server that cannot speak TLS.
    setEnv("EXQ_FTP_PERMITESEMTLS", QStringLiteral("true"));
    EXPECT_TRUE(session->AnexarUmArquivoViaFTP(plain.address(), kUser, kPassword, exq::ftp::PastaArquivosProtocolo,
                                               localFile("y"), QStringLiteral("y.txt"), erro))
        << erro.toStdString();
    // The name differs from the refused upload's x.txt, so this can only be the file just sent.
    EXPECT_TRUE(plain.exists(QStringLiteral("protocolo/Arquivos/y.txt")));
}

} // namespace
