/*
 * Runs the loopback HTTPS peer and supplies what a client needs to talk to it: settings that carry
 * the server's own address, and a database row with the client certificate and sealed key.
 * Settings and row share the same client id and secret, so the key can be matched and unsealed by
 * a client built from both. Canned replies are made here for tests to install on the server, and
 * the requests it received can be read back by path. A file search then shows whether given bytes
 * were left on disk.
 */
#include "tests/bank_collection/BankApiFixture.h"

#include "bank_collection/webapi/TokenSeal.h"

#include <QDirIterator>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace exq::test {

TestPki& BankApiPeer::pki()
{
    static TestPki authority;
    return authority;
}

TestPki& BankApiPeer::strangerPki()
{
    static TestPki authority;
    return authority;
}

// The flag changes the server's certificate alone. The client authority stays that of pki(), so
// with an unknown authority it is the client's check of the server that fails, not the server's
// check of the client.
BankApiPeer::BankApiPeer(bool unknownAuthority)
{
    TestPki& serverPki = unknownAuthority ? strangerPki() : pki();
    LocalHttpServer::Tls tls;
    tls.certificate = QSslCertificate(serverPki.read(QStringLiteral("server.pem")));
    tls.key = QSslKey(serverPki.read(QStringLiteral("server.key")), QSsl::Ec);
    tls.clientAuthorities = {QSslCertificate(pki().read(QStringLiteral("ca.pem")))};
    server_ = std::make_unique<LocalHttpServer>(tls);
}

boleto::webapi::BankApiSettings BankApiPeer::settings() const
{
    boleto::webapi::BankApiSettings s;
    s.tokenAddress = server_->base();
    s.registrationAddress = server_->base();
    s.clientId = QString::fromLatin1(kClientId);
    s.clientSecret = QString::fromLatin1(kSecret);
    s.flowId = QString::fromLatin1(kFlowId);
    s.caFile = pki().caFile();
    s.connectTimeoutSeconds = 2;
    s.timeoutSeconds = 2;
    // The loopback peer is one of the workstation's permitted servers, as the installer
    // would list it.
    s.servers = ServidoresPermitidos([](const QString& key) {
        // The lookup answers for the one key that holds the server list and gives an empty string
        // for any other.
        return key == ServidoresPermitidos::kChave ? QStringLiteral("127.0.0.1") : QString();
    });
    return s;
}

// An invalid QVariant is bound as NULL. The key is sealed under kSecret and kClientId, the values
// settings() hands out, so changing them in one place would leave the key unopenable.
void BankApiPeer::provision(db::Connection& db, bool withCertificate, bool withKey)
{
    db.exec(QStringLiteral("INSERT INTO tbgTokenAPI (client_id, dsCertFile, dsKeyFile) VALUES (:id, :cert, :key)"),
            {{":id", QString::fromLatin1(kClientId)},
             {":cert",
              withCertificate ? QVariant(QString::fromLatin1(pki().read(QStringLiteral("client.pem")))) : QVariant()},
             {":key", withKey ? QVariant(boleto::webapi::sealKey(pki().read(QStringLiteral("client.key")), kSecret,
                                                                 QString::fromLatin1(kClientId)))
                              : QVariant()}});
}

// The lifetime is pasted in without quotes, so 300 becomes a JSON number and a test can pass other
// raw JSON.
LocalHttpServer::Route BankApiPeer::tokenReply(const QByteArray& token, const QByteArray& expiresIn)
{
    return reply(200, R"({"access_token":")" + token + R"(","token_type":"Bearer","expires_in":)" + expiresIn +
                          R"(,"active":true,"scope":"boletos"})");
}

LocalHttpServer::Route BankApiPeer::reply(int status, const QByteArray& body, const QByteArray& type)
{
    LocalHttpServer::Route r;
    r.status = status;
    r.body = body;
    r.contentType = type;
    return r;
}

QList<LocalHttpServer::Request> BankApiPeer::requestsTo(const char* path) const
{
    QList<LocalHttpServer::Request> found;
    for (const auto& request : server_->requests()) {
        if (request.target == path)
            found.append(request);
    }
    return found;
}

QByteArray BankApiPeer::keyFingerprint()
{
    const QList<QByteArray> lines = pki().read(QStringLiteral("client.key")).split('\n');
    return lines.value(1).trimmed();
}

QStringList filesHolding(const QByteArray& needle, const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        // An empty path would make QDir mean the current directory, and the search would wander
        // into unrelated files.
        if (folder.isEmpty())
            continue;
        const QDir root(folder);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Two slashes are the limit: a/b/c.txt is read and a/b/c/d.txt is skipped. A file of
            // exactly 1 MiB is still read.
            if (root.relativeFilePath(path).count(u'/') > 2 || it.fileInfo().size() > 1024 * 1024)
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle))
                found << path;
        }
    }
    return found;
}

} // namespace exq::test
