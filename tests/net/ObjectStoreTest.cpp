// The object-store client against the local S3 stand-in: buckets checked and created, objects
// stored, read, replaced and deleted under awkward names, the peer's refusals of a wrong key
// pair and of unsigned requests, settings refused before anything is sent, servers down.
#include "platform/net/ObjectStore.h"
#include "tests/net/FtpTestServer.h"
#include "tests/net/StandInAssert.h"
#include "tests/net/TestPeers.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using exq::net::ObjectStoreClient;
using exq::net::ObjectStoreResult;
using exq::net::ObjectStoreSettings;
using Failure = exq::net::ObjectStoreResult::Failure;

namespace {

// One store for all the tests a program runs: node takes a few seconds to start.
exq::test::S3TestServer& store()
{
    // The server behind this reference is shared by the whole program, so whatever one test leaves
    // in it could reach the next. SetUp resets it and bucket() gives a name per test to keep them
    // apart.
    return exq::test::S3TestServer::shared();
}

// Fixture for the tests that need the store. client() only builds a client for this test's bucket
// and leaves the bucket uncreated, while readyClient() also creates it. A test about a missing
// bucket must therefore use client(), or it would find the bucket already there.
class ObjectStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a store that could not be
    // reset gives one clear failure instead of many misleading ones.
    void SetUp() override { ASSERT_TRUE(store().reset()); }

    // Each test its own bucket, so that none sees another's objects.
    QString bucket() const
    {
        // GoogleTest gives a null pointer here when no test is running, so bucket() may be called
        // only from inside a test or its SetUp.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Bucket names allow no capitals and at most 63 characters, hence the lower case and the
        // cut: "teste-" plus 40 gives at most 46. AMissingBucketIsCreatedOnceAndThenFoundByHead
        // becomes "teste-amissingbucketiscreatedonceandthenfoundb". Two tests whose names agree in
        // their first 40 letters would share a bucket, so new names must differ before that point.
        return QStringLiteral("teste-%1").arg(QString::fromLatin1(info->name()).toLower().left(40));
    }
    ObjectStoreClient client() const { return ObjectStoreClient(store().settings(bucket())); }
    ObjectStoreClient readyClient() const
    {
        ObjectStoreClient c = client();
        const ObjectStoreResult made = c.ensureBucket();
        // The ASSERT_ macros return without a value and do not compile in a function that returns
        // a client. A failure here is recorded, but the calling test goes on.
        EXPECT_TRUE(made.ok()) << made.text.toStdString();
        return c;
    }
    // Local files for uploads and downloads go here. GoogleTest builds a new fixture for each
    // test, so the folder starts empty and is removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(ObjectStoreTest, AMissingBucketIsCreatedOnceAndThenFoundByHead)
{
    EXQ_ASSERT_NO_FAILURE(store());
    // Not readyClient(): the first check below needs the bucket to be absent.
    ObjectStoreClient c = client();
    const ObjectStoreResult missing = c.headBucket();
    // The kind of failure is what callers branch on and the status is what the server sent. Both
    // are checked, so a transport error cannot pass for a missing bucket.
    EXPECT_EQ(missing.failure, Failure::NotFound) << missing.text.toStdString();
    EXPECT_EQ(missing.status, 404);

    const ObjectStoreResult made = c.ensureBucket();
    ASSERT_TRUE(made.ok()) << made.text.toStdString();
    // Asks the server again, so that the creation is proved by the bucket itself and not only by
    // what ensureBucket reported.
    EXPECT_TRUE(c.headBucket().ok());
    // A second check finds it and changes nothing.
    const ObjectStoreResult again = c.ensureBucket();
    EXPECT_TRUE(again.ok()) << again.text.toStdString();
}

TEST_F(ObjectStoreTest, PutGetReplaceAndDeleteRoundTrip)
{
    EXQ_ASSERT_NO_FAILURE(store());
    ObjectStoreClient c = readyClient();
    // The folder is given with a slash at both ends on purpose. objectKey must drop them and join
    // the parts with a single one, because in S3 a leading slash is part of the key and would name
    // a different object.
    const QString key =
        exq::net::objectKey(QStringLiteral("/exequorio-os/"), QStringLiteral("261213114500123-certidao.pdf"));
    EXPECT_EQ(key, QStringLiteral("exequorio-os/261213114500123-certidao.pdf"));

    QByteArray content("%PDF-1.4\n");
    // Adds 20000 bytes to the 9 of the header, 20009 in all, running through the values 0 to 250.
    // The first byte added is zero, so code that took the body for a C string would keep only the
    // header. The pattern repeats every 251 bytes, which does not line up with blocks of a power
    // of two, so a lost or swapped block shows.
    for (int i = 0; i < 20000; ++i)
        content += char(i % 251);
    ASSERT_TRUE(c.put(key, content, "application/pdf").ok());
    const ObjectStoreResult read = c.get(key);
    ASSERT_TRUE(read.ok()) << read.text.toStdString();
    EXPECT_EQ(read.bytes, content);

    // Much shorter than the first content, so any remains of the old object after the replacement
    // would show in the next read.
    const QString local = exq::test::writeLocalFile(dir, QStringLiteral("nova.pdf"), "segunda versão");
    const ObjectStoreResult replaced = c.putFile(key, local);
    ASSERT_TRUE(replaced.ok()) << replaced.text.toStdString();
    EXPECT_EQ(c.get(key).bytes, QByteArray("segunda versão"));

    // The file does not exist yet, so download has to create it. It is then read back with a plain
    // QFile, independently of the client.
    const QString target = dir.filePath(QStringLiteral("baixado.pdf"));
    const ObjectStoreResult downloaded = c.download(key, target);
    ASSERT_TRUE(downloaded.ok()) << downloaded.text.toStdString();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("segunda versão"));

    ASSERT_TRUE(c.remove(key).ok());
    // The read after the removal is the real proof: remove() also succeeds for a key that is not
    // there, as the last check of this test shows.
    const ObjectStoreResult gone = c.get(key);
    EXPECT_EQ(gone.failure, Failure::NotFound);
    // A missing bucket is reported as NotFound too. Only the error code tells that it was the
    // object that was missing.
    EXPECT_EQ(gone.errorCode, QStringLiteral("NoSuchKey"));
    EXPECT_TRUE(gone.text.contains(QStringLiteral("não encontrado"))) << gone.text.toStdString();
    // Deleting what is no longer there is not an error of the store.
    EXPECT_TRUE(c.remove(key).ok());
}

TEST_F(ObjectStoreTest, NamesWithBlanksAccentsAndSignsTravelIntact)
{
    EXQ_ASSERT_NO_FAILURE(store());
    ObjectStoreClient c = readyClient();
    // Each name holds characters that change meaning in an address or need encoding: blanks, a "+"
    // that may be read as a blank, "&" and "=", a "%" that looks like the start of an escape, a
    // "#" that would cut the address, and letters outside ASCII. The last has a slash of its own,
    // which has to stay a separator.
    const QStringList names{QStringLiteral("arquivo com espaços.pdf"),
                            QStringLiteral("certidão de óbito – joão.pdf"),
                            QStringLiteral("a+b=c&d;e,f.txt"),
                            QStringLiteral("100% (cópia) [1] #2 ~x.jpg"),
                            QStringLiteral("日本語.png"),
                            QStringLiteral("sub pasta/ção.txt")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString key = exq::net::objectKey(QStringLiteral("exequorio-os"), name);
        // The content is made from the name, so a read that reached another name's object would
        // not compare equal.
        const QByteArray content = name.toUtf8() + " conteúdo";
        const ObjectStoreResult put = c.put(key, content);
        // A fatal failure leaves the whole test and not just this round, so the names after it are
        // not tried.
        ASSERT_TRUE(put.ok()) << put.text.toStdString();
        const ObjectStoreResult read = c.get(key);
        ASSERT_TRUE(read.ok()) << read.text.toStdString();
        EXPECT_EQ(read.bytes, content);
        EXPECT_TRUE(c.remove(key).ok());
        // Shows that the removal reached the same key as the upload. A name encoded differently
        // for DELETE would still report success and leave the object in place.
        EXPECT_EQ(c.get(key).failure, Failure::NotFound);
    }
}

TEST_F(ObjectStoreTest, AnEmptyObjectIsStoredWithItsLength)
{
    EXQ_ASSERT_NO_FAILURE(store());
    ObjectStoreClient c = readyClient();
    // A default QByteArray is null as well as empty. It must still be sent as a body of zero bytes
    // and not be taken for a missing argument.
    const ObjectStoreResult put = c.put(QStringLiteral("exequorio-os/vazio.txt"), QByteArray());
    ASSERT_TRUE(put.ok()) << put.text.toStdString();
    const ObjectStoreResult read = c.get(QStringLiteral("exequorio-os/vazio.txt"));
    // Checked before the bytes, because a failed read could have no bytes either and would then
    // look like the empty object.
    ASSERT_TRUE(read.ok()) << read.text.toStdString();
    EXPECT_TRUE(read.bytes.isEmpty());
}

// A folder's listing names exactly the objects under it, awkward names included, and nothing of
// the folder beside it whose name only starts alike.
TEST_F(ObjectStoreTest, AFoldersListingHoldsItsObjectsAndNoOthers)
{
    EXQ_ASSERT_NO_FAILURE(store());
    ObjectStoreClient c = readyClient();
    // The bucket exists but holds nothing yet: the answer is a success without keys, unlike the
    // missing bucket at the end of the test.
    const ObjectStoreResult empty = c.list(QStringLiteral("exequorio-os/"));
    ASSERT_TRUE(empty.ok()) << empty.text.toStdString();
    EXPECT_TRUE(empty.keys.isEmpty());
    // The "&" has to survive the XML of the listing, and the third key lies one folder deeper, so
    // the listing must go down into subfolders.
    const QStringList inside{QStringLiteral("exequorio-os/certidão de óbito.pdf"),
                             QStringLiteral("exequorio-os/a+b=c&d.jpg"), QStringLiteral("exequorio-os/sub/foto.png")};
    // Two keys from outside the folder are stored as well. "exequorio-os2/outro.pdf" begins with
    // "exequorio-os", so only the slash at the end of the prefix asked for keeps it out.
    for (const QString& key : inside + QStringList{QStringLiteral("exequorio-os2/outro.pdf"), QStringLiteral("x.txt")})
        ASSERT_TRUE(c.put(key, key.toUtf8()).ok()) << key.toStdString();
    const ObjectStoreResult folder = c.list(QStringLiteral("exequorio-os/"));
    ASSERT_TRUE(folder.ok()) << folder.text.toStdString();
    QStringList found = folder.keys;
    // Both lists are sorted, so the test does not depend on the order in which the keys come back.
    found.sort();
    QStringList expected = inside;
    expected.sort();
    EXPECT_EQ(found, expected);
    const ObjectStoreResult all = c.list();
    ASSERT_TRUE(all.ok()) << all.text.toStdString();
    // Without a prefix the whole bucket is listed: the three keys inside the folder and the two
    // outside.
    EXPECT_EQ(all.keys.size(), 5);
    // A bucket that was not created must give a failure and not an empty list, or a wrong setting
    // would look like an empty folder.
    const ObjectStoreResult missing = ObjectStoreClient(store().settings(QStringLiteral("nao-existe-lista"))).list();
    EXPECT_EQ(missing.failure, Failure::NotFound);
    EXPECT_TRUE(missing.keys.isEmpty());
}

TEST_F(ObjectStoreTest, APutIntoABucketThatIsNotThereSaysSo)
{
    EXQ_ASSERT_NO_FAILURE(store());
    // client() leaves the bucket uncreated, and put() must not create it silently.
    const ObjectStoreResult r = client().put(QStringLiteral("exequorio-os/x.txt"), "x");
    EXPECT_EQ(r.failure, Failure::NotFound);
    EXPECT_EQ(r.errorCode, QStringLiteral("NoSuchBucket"));
    // The text has to name the bucket, so that the reader can tell which setting to look at.
    EXPECT_TRUE(r.text.contains(bucket())) << r.text.toStdString();
}

TEST_F(ObjectStoreTest, TheStoreRefusesAWrongKeyPairWithAClearMessage)
{
    EXQ_ASSERT_NO_FAILURE(store());
    // Called only for its effect. With the bucket in place, the refusals below can come only from
    // the keys, and the NotFound at the end speaks of the object and not of the bucket.
    readyClient();
    struct Case {
        const char* what;
        QString keyId;
        QString secret;
        const char* code;
    };
    // Each row spoils one half of the pair and keeps the other right, because the store answers
    // the two mistakes with different codes.
    const Case cases[] = {
        {"chave secreta errada", QLatin1String(exq::test::S3TestServer::kKeyId), QStringLiteral("segredoErrado123"),
         "SignatureDoesNotMatch"},
        {"chave de acesso desconhecida", QStringLiteral("AKIAOUTRACHAVE000000"),
         QLatin1String(exq::test::S3TestServer::kSecret), "InvalidAccessKeyId"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ObjectStoreSettings s = store().settings(bucket());
        s.accessKeyId = k.keyId;
        s.secretAccessKey = k.secret;
        const ObjectStoreResult r = ObjectStoreClient(s).put(QStringLiteral("exequorio-os/recusado.txt"), "x");
        // Both codes end as the same kind of failure, so callers need only one branch; errorCode
        // keeps the difference.
        EXPECT_EQ(r.failure, Failure::Denied);
        EXPECT_EQ(r.status, 403);
        EXPECT_EQ(r.errorCode, QLatin1String(k.code));
        // The message shows the file name alone, without the folder part of the key
        // "exequorio-os/recusado.txt".
        EXPECT_TRUE(r.text.startsWith(QStringLiteral("Não foi possível enviar \"recusado.txt\"")))
            << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(QStringLiteral("acesso negado"))) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(QStringLiteral("HTTP 403"))) << r.text.toStdString();
        // In the second row this is the store's real secret, so the check covers a right secret as
        // well as a wrong one.
        EXPECT_FALSE(r.text.contains(k.secret));
    }
    // Nothing was stored by the refused requests.
    EXPECT_EQ(client().get(QStringLiteral("exequorio-os/recusado.txt")).failure, Failure::NotFound);
}

TEST_F(ObjectStoreTest, TheStoreRefusesUnsignedRequestsAndAPayloadThatDoesNotMatchItsDigest)
{
    EXQ_ASSERT_NO_FAILURE(store());
    ObjectStoreClient c = readyClient();
    // Has the test authority but no signature. The TLS connection then succeeds, and the 403 comes
    // from the store's own check.
    exq::net::HttpOptions plain;
    plain.tls.caFile = store().caFile();
    const QString url = c.url(QStringLiteral("exequorio-os/sem-assinatura.txt"));
    // An empty address would make the requests below fail for a reason unrelated to signing.
    ASSERT_FALSE(url.isEmpty());

    // Uses HttpClient directly, because the point is to send a request that ObjectStoreClient
    // would have signed.
    const exq::net::HttpResponse unsigned_ =
        exq::net::HttpClient(plain).request("PUT", url, "x", {QByteArrayLiteral("Content-Type: text/plain")});
    EXPECT_EQ(unsigned_.status, 403);
    EXPECT_TRUE(unsigned_.body.contains("AccessDenied")) << unsigned_.body.toStdString();

    // Signed, but the digest header names another body.
    exq::net::HttpOptions signedOptions = plain;
    // The right key pair, so the digest is the only thing left for the store to refuse.
    signedOptions.awsSignature =
        exq::net::HttpOptions::AwsSignature{"aws:amz:us-east-2:s3", QLatin1String(exq::test::S3TestServer::kKeyId),
                                            QLatin1String(exq::test::S3TestServer::kSecret)};
    // 64 letters "a" have the form of a SHA-256 in hexadecimal but are not the digest of "x". The
    // store therefore has to compare it with the body, not just check its form.
    const exq::net::HttpResponse mismatch =
        exq::net::HttpClient(signedOptions)
            .request("PUT", url, "x",
                     {QByteArrayLiteral("Content-Type: text/plain"),
                      QByteArrayLiteral("x-amz-content-sha256: ") + QByteArray(64, 'a')});
    EXPECT_EQ(mismatch.status, 403);
    EXPECT_TRUE(mismatch.body.contains("XAmzContentSHA256Mismatch")) << mismatch.body.toStdString();

    // Read with a signed client, so NotFound means that neither PUT stored anything, and not that
    // the reading was refused.
    EXPECT_EQ(c.get(QStringLiteral("exequorio-os/sem-assinatura.txt")).failure, Failure::NotFound);
}

TEST_F(ObjectStoreTest, SettingsThatCannotMakeARequestAreRefusedBeforeAnythingIsSent)
{
    // Pointed at a closed port: a request that went out would fail as Transport instead.
    ObjectStoreSettings base;
    // A complete and valid set of values. Each case below spoils a single thing, which is then the
    // only possible cause of the refusal.
    base.endpoint = QStringLiteral("https://127.0.0.1:%1").arg(exq::test::closedLoopbackPort());
    base.region = QStringLiteral("us-east-2");
    base.bucket = QStringLiteral("tarvelmic-bucket");
    base.accessKeyId = QStringLiteral("AKIAEXEMPLO");
    base.secretAccessKey = QStringLiteral("segredo");
    // change edits a copy of the base settings, key is the object asked for, and says is a piece
    // of the expected message. The last two rows leave the settings alone and put the mistake in
    // the key.
    struct Case {
        const char* what;
        std::function<void(ObjectStoreSettings&)> change;
        QString key;
        const char* says;
    };
    const Case cases[] = {
        {"sem chave de acesso", [](ObjectStoreSettings& s) { s.accessKeyId.clear(); }, QStringLiteral("a.txt"),
         "não estão configuradas"},
        {"sem chave secreta", [](ObjectStoreSettings& s) { s.secretAccessKey.clear(); }, QStringLiteral("a.txt"),
         "não estão configuradas"},
        {"bucket com maiúsculas", [](ObjectStoreSettings& s) { s.bucket = QStringLiteral("Balde"); },
         QStringLiteral("a.txt"), "bucket"},
        {"bucket que muda o endereço", [](ObjectStoreSettings& s) { s.bucket = QStringLiteral("evil.com/x?"); },
         QStringLiteral("a.txt"), "bucket"},
        {"região inválida", [](ObjectStoreSettings& s) { s.region = QStringLiteral("us east"); },
         QStringLiteral("a.txt"), "região"},
        {"endereço com caminho", [](ObjectStoreSettings& s) { s.endpoint = QStringLiteral("https://h/x"); },
         QStringLiteral("a.txt"), "endereço"},
        {"endereço ftp", [](ObjectStoreSettings& s) { s.endpoint = QStringLiteral("ftp://h"); },
         QStringLiteral("a.txt"), "endereço"},
        {"endereço http",
         [](ObjectStoreSettings& s) {
             // Like the base address in all but the scheme, so it is the missing https that is
             // refused.
             s.endpoint = QStringLiteral("http://127.0.0.1:%1").arg(exq::test::closedLoopbackPort());
         },
         QStringLiteral("a.txt"), "deve começar por https://"},
        {"endereço recusado por quem chama",
         [](ObjectStoreSettings& s) {
             // The caller's own rule: a text refuses the address and becomes part of the message,
             // an empty string accepts it. Matching on "/a.txt" shows that the rule is given the
             // object's full address.
             s.addressRefusal = [](const QString& url) {
                 return url.endsWith(QStringLiteral("/a.txt")) ? QStringLiteral("servidor não permitido.") : QString();
             };
         },
         QStringLiteral("a.txt"), "servidor não permitido."},
        {"nome com ..", [](ObjectStoreSettings&) {}, QStringLiteral("exequorio-os/../outro/a.txt"), "objeto"},
        {"nome com quebra", [](ObjectStoreSettings&) {}, QStringLiteral("a\nb.txt"), "objeto"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new copy for each case, so one row's change does not carry over to the next.
        ObjectStoreSettings s = base;
        k.change(s);
        const ObjectStoreResult r = ObjectStoreClient(s).put(k.key, "x");
        EXPECT_EQ(r.failure, Failure::Settings) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(QString::fromUtf8(k.says))) << r.text.toStdString();
        EXPECT_FALSE(r.text.contains(QStringLiteral("segredo")));
    }
}

TEST_F(ObjectStoreTest, AddressesFollowTheAddressingStyle)
{
    // The endpoint stays empty at first, so the host has to be built from the bucket and the
    // region.
    ObjectStoreSettings s;
    s.region = QStringLiteral("us-east-2");
    s.bucket = QStringLiteral("tarvelmic-bucket");
    s.accessKeyId = QStringLiteral("AKIAEXEMPLO");
    s.secretAccessKey = QStringLiteral("segredo");
    // In the address "ã" becomes its two UTF-8 bytes %C3%A3, a blank becomes %20 and "+" becomes
    // %2B, while the slash after the folder stays as it is.
    const QString key = QStringLiteral("exequorio-os/261213-certidão de óbito+1.pdf");
    // The provider's endpoint of the region, bucket in the host name.
    EXPECT_EQ(ObjectStoreClient(s).url(key),
              QStringLiteral("https://tarvelmic-bucket.s3.us-east-2.amazonaws.com/exequorio-os/"
                             "261213-certid%C3%A3o%20de%20%C3%B3bito%2B1.pdf"));
    EXPECT_EQ(ObjectStoreClient(s).url(), QStringLiteral("https://tarvelmic-bucket.s3.us-east-2.amazonaws.com/"));
    s.endpoint = QStringLiteral("minio.exemplo.com.br:9000/");
    s.addressing = ObjectStoreSettings::addressingFrom(QStringLiteral("Caminho"));
    EXPECT_EQ(ObjectStoreClient(s).url(key),
              QStringLiteral("https://minio.exemplo.com.br:9000/tarvelmic-bucket/"
                             "exequorio-os/261213-certid%C3%A3o%20de%20%C3%B3bito%2B1.pdf"));
    // Here the bucket's own address ends without a slash, while with the bucket in the host name
    // it ends with one.
    EXPECT_EQ(ObjectStoreClient(s).url(), QStringLiteral("https://minio.exemplo.com.br:9000/tarvelmic-bucket"));
    EXPECT_EQ(ObjectStoreSettings::addressingFrom(QStringLiteral("host")), ObjectStoreSettings::Addressing::Host);
    // A setting left blank means Host.
    EXPECT_EQ(ObjectStoreSettings::addressingFrom(QString()), ObjectStoreSettings::Addressing::Host);
}

TEST_F(ObjectStoreTest, AServerDownOrUntrustedEndsWithAMessage)
{
    EXQ_ASSERT_NO_FAILURE(store());
    ObjectStoreSettings down = store().settings(bucket());
    down.endpoint = QStringLiteral("https://127.0.0.1:%1").arg(exq::test::closedLoopbackPort());
    // ensureBucket must not take an unreachable server for a missing bucket: the failure stays
    // Transport.
    const ObjectStoreResult refused = ObjectStoreClient(down).ensureBucket();
    EXPECT_EQ(refused.failure, Failure::Transport);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("não foi possível conectar"))) << refused.text.toStdString();

    ObjectStoreSettings untrusted = store().settings(bucket());
    untrusted.tls.caFile.clear(); // the test authority is not among the system's
    const ObjectStoreResult r = ObjectStoreClient(untrusted).headBucket();
    // The server is running this time and the connection fails on its certificate. The kind is the
    // same as for a closed port, so only the text tells the two apart.
    EXPECT_EQ(r.failure, Failure::Transport);
    EXPECT_TRUE(r.text.contains(QStringLiteral("certificado"))) << r.text.toStdString();
}

} // namespace
