// The order files' storage settings: seeded into Implantacao.ini with the system's values and
// no key pair, read back (environment overrides included) into a client that reaches the
// local S3 stand-in, where a file is stored and removed as the order screen does it.
#include "supervision/ArmazenamentoOS.h"
#include "tests/net/TestPeers.h"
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
    const DeploymentSettings implantacao(dir.path() + u'/');
    QSettings file(implantacao.fileName(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Regiao")).toString(), QStringLiteral("us-east-2"));
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Bucket")).toString(), QStringLiteral("tarvelmic-bucket"));
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Pasta")).toString(), QStringLiteral("exequorio-os"));
    EXPECT_EQ(file.value(QStringLiteral("ArmazenamentoOS/Enderecamento")).toString(), QStringLiteral("host"));
    for (const char* empty : {"ArmazenamentoOS/ChaveDeAcesso", "ArmazenamentoOS/ChaveSecreta",
                              "ArmazenamentoOS/Servidor", "ArmazenamentoOS/CertificadoCA"}) {
        ASSERT_TRUE(file.contains(QLatin1String(empty))) << empty;
        EXPECT_TRUE(file.value(QLatin1String(empty)).toString().isEmpty()) << empty;
    }

    const ObjectStoreSettings s = exq::supervision::ArmazenamentoOS(implantacao);
    EXPECT_EQ(s.region, QStringLiteral("us-east-2"));
    EXPECT_EQ(s.bucket, QStringLiteral("tarvelmic-bucket"));
    EXPECT_EQ(s.addressing, ObjectStoreSettings::Addressing::Host);
    EXPECT_EQ(exq::supervision::PastaArmazenamentoOS(implantacao), QStringLiteral("exequorio-os"));
    // The provider's endpoint of the region; no key pair, so nothing can be sent.
    EXPECT_EQ(ObjectStoreClient(s).url(QStringLiteral("exequorio-os/a.pdf")), QString());
    const auto refused = ObjectStoreClient(s).ensureBucket();
    EXPECT_EQ(refused.failure, exq::net::ObjectStoreResult::Failure::Settings);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("chave de acesso"))) << refused.text.toStdString();
}

TEST(ArmazenamentoOSTest, TheSettingsReachTheStoreWhereAFileIsStoredAndRemoved)
{
    exq::test::S3TestServer store;
    ASSERT_TRUE(store.failure().isEmpty()) << store.failure().toStdString();
    const Overrides env(
        {{exq::supervision::kArmazenamentoServidor, store.endpoint()},
         {exq::supervision::kArmazenamentoEnderecamento, QStringLiteral("caminho")},
         {exq::supervision::kArmazenamentoCertificadoCA, store.caFile()},
         {exq::supervision::kArmazenamentoChaveDeAcesso, QLatin1String(exq::test::S3TestServer::kKeyId)},
         {exq::supervision::kArmazenamentoChaveSecreta, QLatin1String(exq::test::S3TestServer::kSecret)}});
    QTemporaryDir dir;
    const DeploymentSettings implantacao(dir.path() + u'/');
    ObjectStoreClient s3(exq::supervision::ArmazenamentoOS(implantacao));
    const QString local = dir.filePath(QStringLiteral("certidão de óbito.pdf"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 certidão");
    f.close();
    const QString key = exq::net::objectKey(exq::supervision::PastaArmazenamentoOS(implantacao),
                                            QStringLiteral("261213114500123-certidão de óbito.pdf"));

    const auto bucket = s3.ensureBucket();
    ASSERT_TRUE(bucket.ok()) << bucket.text.toStdString();
    const auto put = s3.putFile(key, local);
    ASSERT_TRUE(put.ok()) << put.text.toStdString();
    EXPECT_EQ(s3.get(key).bytes, QByteArray("%PDF-1.4 certidão"));
    ASSERT_TRUE(s3.remove(key).ok());
    EXPECT_EQ(s3.get(key).failure, exq::net::ObjectStoreResult::Failure::NotFound);
    // The key pair is nowhere in the settings file: it came from the environment.
    QFile ini(implantacao.fileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains(exq::test::S3TestServer::kSecret));
}

} // namespace
