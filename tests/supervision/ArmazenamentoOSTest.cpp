// The order files' storage settings: seeded into Implantacao.ini with the system's values and
// no key pair, read back (environment overrides included) into a client that reaches the
// local S3 stand-in, where a file is stored and removed as the order screen does it; a store
// that is not https or not on a permitted server receives nothing.
#include "supervision/ArmazenamentoOS.h"
#include "core/services/ServidoresPermitidos.h"
#include "tests/net/TestPeers.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SettingsOverrides.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using exq::DeploymentSettings;
using exq::net::ObjectStoreClient;
using exq::net::ObjectStoreSettings;

namespace {

// Sets environment overrides for the life of the object.
class Overrides {
public:
    // Taking all the values at once lets a test declare the overrides as one constant. It must
    // stand before the settings are read and stay in scope while they are needed; inside a loop,
    // each pass drops its own values before the next begins.
    explicit Overrides(const QList<QPair<const char*, QString>>& values)
    {
        for (const auto& [key, value] : values)
            settings_.set(key, value);
    }

private:
    exq::test::SettingsOverrides settings_;
};

TEST(ArmazenamentoOSTest, SeededWithTheSystemsValuesAndNoKeyPair)
{
    QTemporaryDir dir;
    // Building the object is enough to write the file: nothing else is called before the values
    // are read below.
    const DeploymentSettings implantacao(dir.path() + u'/');
    // Opened with plain QSettings to see what is on disk, without the environment overrides that
    // DeploymentSettings applies.
    QSettings file(implantacao.fileName(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Regiao")).toString(), QStringLiteral("us-east-2"));
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Bucket")).toString(), QStringLiteral("tarvelmic-bucket"));
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Pasta")).toString(), QStringLiteral("exequorio-os"));
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Enderecamento")).toString(), QStringLiteral("host"));
    for (const char* empty : {"ArmazenamentoOS/ChaveDeAcesso", "ArmazenamentoOS/ChaveSecreta",
                              "ArmazenamentoOS/Servidor", "ArmazenamentoOS/CertificadoCA"}) {
        // A missing key also reads as empty text, so its presence has to be checked apart from its
        // value.
        ASSERT_TRUE(file.contains(QLatin1String(empty))) << empty;
        EXPECT_TRUE(file.value(QLatin1String(empty)).toString().isEmpty()) << empty;
    }

    // The same values again, now through the function the program uses, which turns the text
    // "host" into the enumerated addressing.
    const ObjectStoreSettings s = exq::supervision::ArmazenamentoOS(implantacao);
    EXPECT_EQ(s.region, QStringLiteral("us-east-2"));
    EXPECT_EQ(s.bucket, QStringLiteral("tarvelmic-bucket"));
    EXPECT_EQ(s.addressing, ObjectStoreSettings::Addressing::Host);
    EXPECT_EQ(exq::supervision::PastaArmazenamentoOS(implantacao), QStringLiteral("exequorio-os"));
    // The provider's endpoint of the region; no key pair, so nothing can be sent.
    EXPECT_EQ(ObjectStoreClient(s).url(QStringLiteral("exequorio-os/a.pdf")), QString());
    // The refusal comes back as a result with the Settings failure, and its text tells the user
    // that the access key is what is missing.
    const auto refused = ObjectStoreClient(s).ensureBucket();
    EXPECT_EQ(refused.failure, exq::net::ObjectStoreResult::Failure::Settings);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("chave de acesso"))) << refused.text.toStdString();
}

TEST(ArmazenamentoOSTest, TheSettingsReachTheStoreWhereAFileIsStoredAndRemoved)
{
    exq::test::S3TestServer& store = exq::test::S3TestServer::shared();
    ASSERT_TRUE(store.failure().isEmpty()) << store.failure().toStdString();
    ASSERT_TRUE(store.reset());
    const Overrides env(
        {{exq::supervision::kArmazenamentoServidor, store.endpoint()},
         {exq::supervision::kArmazenamentoEnderecamento, QStringLiteral("caminho")},
         {exq::supervision::kArmazenamentoCertificadoCA, store.caFile()},
         {exq::supervision::kArmazenamentoChaveDeAcesso, QLatin1String(exq::test::S3TestServer::kKeyId)},
         {exq::supervision::kArmazenamentoChaveSecreta, QLatin1String(exq::test::S3TestServer::kSecret)},
         {"Rede/ServidoresPermitidos", QStringLiteral("127.0.0.1")}});
    QTemporaryDir dir;
    const DeploymentSettings implantacao(dir.path() + u'/');
    ObjectStoreClient s3(exq::supervision::ArmazenamentoOS(implantacao));
    // Accents and spaces appear both in the local name and in the key, where they must be encoded
    // the same way in the request and in its signature for the store to accept it.
    const QString local = dir.filePath(QStringLiteral("certidão de óbito.pdf"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 certidão");
    // Closed before the upload so that the buffered bytes are on disk when putFile reads the path.
    f.close();
    // The key joins the seeded folder and the file name, giving a key under exequorio-os.
    const QString key = exq::net::objectKey(exq::supervision::PastaArmazenamentoOS(implantacao),
                                            QStringLiteral("261213114500123-certidão de óbito.pdf"));

    // A file can only be put into a bucket that exists, so this comes before putFile.
    const auto bucket = s3.ensureBucket();
    ASSERT_TRUE(bucket.ok()) << bucket.text.toStdString();
    const auto put = s3.putFile(key, local);
    ASSERT_TRUE(put.ok()) << put.text.toStdString();
    EXPECT_EQ(s3.get(key).bytes, QByteArray("%PDF-1.4 certidão"));
    ASSERT_TRUE(s3.remove(key).ok());
    // The earlier get of the same key succeeded, so NotFound here can only come from the removal.
    EXPECT_EQ(s3.get(key).failure, exq::net::ObjectStoreResult::Failure::NotFound);
    // The key pair is nowhere in the settings file: it came from the environment.
    QFile ini(implantacao.fileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains(exq::test::S3TestServer::kSecret));
}

// Every call of the client, each of which would send a request.
QStringList refusalsOfEveryCall(ObjectStoreClient& s3, const QTemporaryDir& dir)
{
    const QString key = QStringLiteral("exequorio-os/261213114500123-certidão de óbito.pdf");
    // A braced list is evaluated from left to right and each result is kept, so a refused call
    // doesn't stop the next ones. The download gets a real target path, which lets the caller
    // check that no file was created.
    const QList<exq::net::ObjectStoreResult> results{s3.ensureBucket(),
                                                     s3.createBucket(),
                                                     s3.put(key, "%PDF-1.4 certidão"),
                                                     s3.get(key),
                                                     s3.download(key, dir.filePath(QStringLiteral("baixado.pdf"))),
                                                     s3.list(QStringLiteral("exequorio-os/")),
                                                     s3.remove(key)};
    QStringList texts;
    // The failure kind is checked here; the texts are returned because the expected reason differs
    // from case to case.
    for (const auto& r : results) {
        EXPECT_EQ(r.failure, exq::net::ObjectStoreResult::Failure::Settings) << r.text.toStdString();
        texts << r.text;
    }
    return texts;
}

TEST(ArmazenamentoOSTest, OnlyAnHttpsStoreOnAPermittedServerReceivesTheFiles)
{
    // The https server uses a certificate from this authority, and the client is given its CA
    // file. A refusal then can't be put down to an untrusted certificate.
    exq::test::TestPki pki;
    ASSERT_TRUE(pki.ok());
    exq::test::LocalHttpServer plain;
    exq::test::LocalHttpServer tls(
        exq::test::LocalHttpServer::Tls{QSslCertificate(pki.read(QStringLiteral("server.pem"))),
                                        QSslKey(pki.read(QStringLiteral("server.key")), QSsl::Ec),
                                        {}});
    ASSERT_TRUE(plain.listening() && tls.listening());
    struct Case {
        const char* what;
        QString endpoint;
        QString permitted;
        QString says;
    };
    // Each case breaks a single rule: the first has a permitted server with the wrong scheme, the
    // second the right scheme on a server that isn't listed. The expected text therefore shows
    // which rule refused it.
    const Case cases[] = {
        {"http, on a permitted server", plain.base(), QStringLiteral("127.0.0.1"),
         QStringLiteral("o endereço deve começar por https://")},
        {"https, on a server outside the list", tls.base(), QStringLiteral("s3.armazenamento.exemplo"),
         QStringLiteral("o servidor 127.0.0.1 não está entre os servidores permitidos desta estação "
                        "(Rede/ServidoresPermitidos em Implantacao.ini)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key pair and the other settings are complete, so the address is the only reason left
        // for a refusal.
        const Overrides env({{exq::supervision::kArmazenamentoServidor, c.endpoint},
                             {exq::supervision::kArmazenamentoEnderecamento, QStringLiteral("caminho")},
                             {exq::supervision::kArmazenamentoCertificadoCA, pki.caFile()},
                             {exq::supervision::kArmazenamentoChaveDeAcesso, QStringLiteral("AKIAEXEMPLO")},
                             {exq::supervision::kArmazenamentoChaveSecreta, QStringLiteral("segredo")},
                             {"Rede/ServidoresPermitidos", c.permitted}});
        QTemporaryDir dir;
        const DeploymentSettings implantacao(dir.path() + u'/');
        ObjectStoreClient s3(exq::supervision::ArmazenamentoOS(implantacao));
        for (const QString& text : refusalsOfEveryCall(s3, dir)) {
            EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Endereço recusado (ArmazenamentoOS/Servidor em "
                                                     "Implantacao.ini)")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(c.endpoint)) << "the address is never repeated";
        }
        // Checked after all the calls of the case: a refusal must come before any connection, not
        // after a failed answer.
        EXPECT_TRUE(plain.requests().isEmpty());
        EXPECT_TRUE(tls.requests().isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("baixado.pdf"))));
    }

    // The same https server once the installer lists it: the request reaches it.
    const Overrides env({{exq::supervision::kArmazenamentoServidor, tls.base()},
                         {exq::supervision::kArmazenamentoEnderecamento, QStringLiteral("caminho")},
                         {exq::supervision::kArmazenamentoCertificadoCA, pki.caFile()},
                         {exq::supervision::kArmazenamentoChaveDeAcesso, QStringLiteral("AKIAEXEMPLO")},
                         {exq::supervision::kArmazenamentoChaveSecreta, QStringLiteral("segredo")},
                         {"Rede/ServidoresPermitidos", QStringLiteral("s3.armazenamento.exemplo 127.0.0.1")}});
    QTemporaryDir dir;
    const DeploymentSettings implantacao(dir.path() + u'/');
    // The result is ignored on purpose, since this server doesn't speak the store's protocol; what
    // counts is that one request arrived.
    ObjectStoreClient(exq::supervision::ArmazenamentoOS(implantacao)).headBucket();
    EXPECT_EQ(tls.requests().size(), 1);
}

// With Rede/ServidoresPermitidos empty, the store of the seeded values (the provider's endpoint of
// the region, the bucket in the host name) is permitted; another region is not, and the refusal
// names the settings the address was made of.
TEST(ArmazenamentoOSTest, AnEmptyListPermitsOnlyTheStoreOfTheSeededValues)
{
    // Without a key pair the url would be empty for that reason alone, as the first test shows,
    // and the permitted server would not be tested.
    const Overrides keys({{exq::supervision::kArmazenamentoChaveDeAcesso, QStringLiteral("AKIAEXEMPLO")},
                          {exq::supervision::kArmazenamentoChaveSecreta, QStringLiteral("segredo")}});
    QTemporaryDir dir;
    const DeploymentSettings implantacao(dir.path() + u'/');
    // The address is built from the seeded bucket and region, since the server setting is empty:
    // tarvelmic-bucket, then s3, then us-east-2.
    EXPECT_EQ(
        ObjectStoreClient(exq::supervision::ArmazenamentoOS(implantacao)).url(QStringLiteral("exequorio-os/a.pdf")),
        QStringLiteral("https://tarvelmic-bucket.s3.us-east-2.amazonaws.com/exequorio-os/a.pdf"));

    // Added on top of the key pair, which stays in force, so only the region changes.
    const Overrides region({{exq::supervision::kArmazenamentoRegiao, QStringLiteral("sa-east-1")}});
    // Built on the same folder, whose file still says us-east-2. The new region comes from the
    // environment, and the host made with sa-east-1 is no longer the permitted one.
    const DeploymentSettings outra(dir.path() + u'/');
    ObjectStoreClient s3(exq::supervision::ArmazenamentoOS(outra));
    EXPECT_TRUE(s3.url(QStringLiteral("exequorio-os/a.pdf")).isEmpty());
    const auto r = s3.put(QStringLiteral("exequorio-os/a.pdf"), "x");
    EXPECT_EQ(r.failure, exq::net::ObjectStoreResult::Failure::Settings);
    // The server setting is empty here, so the message names the region and the bucket, the two
    // values the user can correct.
    EXPECT_TRUE(r.text.contains(
        QStringLiteral("Endereço recusado (ArmazenamentoOS/Regiao e ArmazenamentoOS/Bucket em Implantacao.ini)")))
        << r.text.toStdString();
}

} // namespace
