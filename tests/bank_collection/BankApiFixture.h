#pragma once

// A stand-in for the bank's web API: a loopback HTTPS server with the test authority's
// certificate that demands the test's client certificate, and a tbgTokenAPI row holding
// that certificate and its key.
#include "bank_collection/webapi/BankApiSettings.h"
#include "tests/support/DbFixture.h"
#include "tests/support/LocalHttpServer.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace exq::test {

class BankApiPeer {
public:
    static constexpr const char* kClientId = "5c1d2a7e-0b8f-4e51-9a0c-2f6d3e4b5a69";
    static constexpr const char* kSecret = "9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b";
    static constexpr const char* kFlowId = "A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D";
    static constexpr const char* kTokenPath = "/api/oauth/token";
    static constexpr const char* kRegistrationPath = "/pix_recebimentos_conciliacoes/v2/boletos_pix";

    // The authority every peer of a test run trusts; made once.
    static TestPki& pki();
    // Another authority, unknown to the client.
    static TestPki& strangerPki();

    explicit BankApiPeer(bool unknownAuthority = false);

    LocalHttpServer& server() { return *server_; }
    // Settings that point the client at this peer, with short time-outs; 127.0.0.1 is on the
    // list of permitted servers.
    boleto::webapi::BankApiSettings settings() const;
    // Provisions the tbgTokenAPI row as the administrator's command does (the key sealed with
    // the client secret); without certificate or key, that column is NULL.
    static void provision(db::Connection& db, bool withCertificate = true, bool withKey = true);
    // A token reply.
    static LocalHttpServer::Route tokenReply(const QByteArray& token, const QByteArray& expiresIn = "300");
    static LocalHttpServer::Route reply(int status, const QByteArray& body,
                                        const QByteArray& type = "application/json");

    QList<LocalHttpServer::Request> requestsTo(const char* path) const;

    // A line from the inside of the client key's PEM, to look for in files.
    static QByteArray keyFingerprint();

private:
    std::unique_ptr<LocalHttpServer> server_;
};

// Files under `folders` (two levels deep, small files only) whose content holds `needle`.
QStringList filesHolding(const QByteArray& needle, const QStringList& folders);

} // namespace exq::test
