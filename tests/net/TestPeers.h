#pragma once

#include "platform/net/Mailer.h"
#include "platform/net/ObjectStore.h"
#include "platform/net/RoadDistance.h"
#include "tests/support/LocalHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace exq::test {

// A stand-in server run as a child process on 127.0.0.1 and a free port: started with its
// arguments and environment, taken as ready when it prints a line beginning "pronto", stopped
// through its PID (SIGTERM, then SIGKILL) when the object goes.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Empty when it started; otherwise why not.
    QString start(const QString& program, const QStringList& arguments, const QStringList& environment);
    void stop();
    qint64 pid() const { return process_.processId(); }
    // What followed "pronto" on its line (a port the server chose itself).
    const QByteArray& ready() const { return ready_; }

private:
    QProcess process_;
    QByteArray ready_;
};

// The S3-compatible store (npm s3rver behind a front that checks AWS Signature V4 and the
// payload's digest) over HTTPS with a certificate of the test authority. Its npm packages are
// put in the build tree by scripts/install-test-peers.sh.
class S3TestServer {
public:
    static constexpr const char* kKeyId = "AKIAEXEQUORIOTESTE01";
    static constexpr const char* kSecret = "segredo/De+Teste0123456789abcdefghijklmn";
    static constexpr const char* kRegion = "us-east-2";

    S3TestServer();

    // The store the tests of a program share, started on first use (node takes seconds to
    // start) and stopped as the program's application ends. A test that uses it calls reset()
    // first.
    static S3TestServer& shared();
    // Forgets every bucket and object, as a store just started; false when something stayed.
    // Between requests only: the store keeps nothing of its buckets in memory, only in its
    // data folder.
    [[nodiscard]] bool reset();

    const QString& failure() const { return failure_; }
    QString endpoint() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
    QString caFile() const { return pki_.caFile(); }
    // Settings that reach this server with the right key pair, path-style.
    net::ObjectStoreSettings settings(const QString& bucket) const;

private:
    QString data() const { return dir_.filePath(QStringLiteral("dados")); }

    const TestPki& pki_ = TestPki::shared();
    QTemporaryDir dir_;
    PeerProcess process_;
    QString failure_;
    int port_ = 0;
};

// The SMTP server (Debian's python3-aiosmtpd): with TLS it requires STARTTLS and accepts AUTH
// only inside it, for one account; Plain offers no STARTTLS at all. Messages land in a folder.
class SmtpTestServer {
public:
    enum class Tls { Required, Plain };
    static constexpr const char* kUser = "pagamentos@exequorio.test";
    static constexpr const char* kPassword = "Senha.De.Teste-17";
    struct Account {
        QString user = QLatin1String(kUser);
        QString password = QLatin1String(kPassword);
    };

    explicit SmtpTestServer(Tls tls = Tls::Required);
    SmtpTestServer(Tls tls, Account account);

    // The server with TLS and the usual account that the tests of a program share, started on
    // first use (python takes a while to start) and stopped as the program's application ends.
    // A test that uses it calls reset() first.
    static SmtpTestServer& shared();
    // Forgets the messages, sessions and logins received, and numbers the next message 1;
    // false when something stayed. Between sessions only.
    [[nodiscard]] bool reset();
    // The server goes down: its port no longer answers.
    void stop() { process_.stop(); }

    const QString& failure() const { return failure_; }
    int port() const { return port_; }
    // Host, port, account and the test authority; 127.0.0.1 is a permitted server.
    net::MailServer server() const;

    // The sessions that greeted the server (EHLO or HELO), and the account names of the logins
    // tried, in order.
    int sessions() const;
    QStringList logins() const;

    // The messages received so far, in order: as sent (after the DATA dot-unstuffing) and
    // their envelopes ("MAIL FROM:<...>", "RCPT TO:<...>" lines).
    QList<QByteArray> messages() const;
    QList<QByteArray> envelopes() const;

private:
    QString box() const { return dir_.filePath(QStringLiteral("caixa")); }
    QList<QByteArray> files(const QString& suffix) const;
    QStringList lines(const QString& name) const;

    const TestPki& pki_ = TestPki::shared();
    QTemporaryDir dir_;
    PeerProcess process_;
    QString failure_;
    Account account_;
    int port_ = 0;
};

// The road-distance service over HTTPS with a certificate of the test authority. It replays
// the replies recorded in peers/distancia (a file's name without ".json"), each given once
// in order, and keeps every request it received.
class RoadDistanceTestServer {
public:
    static constexpr const char* kKey = "ChaveDeTeste-Distancia_0123456789abcdef";
    static constexpr const char* kPath = "/maps/api/distancematrix/json";

    RoadDistanceTestServer();

    bool listening() const { return pki_.ok() && server_->listening(); }
    QString address() const { return server_->base(); }
    QString caFile() const { return pki_.caFile(); }
    // Settings that reach this server with the test key.
    net::RoadDistanceSettings settings(int timeoutSeconds = 5) const;

    // The next request is answered with the recorded reply `name`.
    void replay(const QString& name);
    // ... or with this status and body, late by `delayMs`.
    void answer(int status, const QByteArray& body, int delayMs = 0);

    QList<LocalHttpServer::Request> requests() const { return server_->requests(); }
    // A request's query values by name, decoded.
    static QHash<QString, QString> query(const LocalHttpServer::Request& request);

private:
    struct Queue {
        QMutex mutex;
        QList<LocalHttpServer::Route> answers;
    };
    const TestPki& pki_ = TestPki::shared();
    std::shared_ptr<Queue> queue_;
    std::unique_ptr<LocalHttpServer> server_;
};

} // namespace exq::test
