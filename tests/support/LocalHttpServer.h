#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace exq::test {

// A test certificate authority made with the openssl command: a server certificate for
// 127.0.0.1 and a client certificate, all signed by it, as PEM files in a private folder.
class TestPki {
public:
    TestPki();
    // One authority for every stand-in server of a test program: openssl runs five times to
    // make one. Its files are only read once made.
    static const TestPki& shared();
    bool ok() const { return ok_; }
    QString caFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QByteArray read(const QString& name) const;

private:
    bool run(const QStringList& arguments);
    QTemporaryDir dir_;
    bool ok_ = false;
};

// A small HTTP/1.1 server on 127.0.0.1 that answers from a table of paths (and scripted
// answers, each given once, possibly late), running in its own thread so that a blocking
// client in the test's thread can talk to it. With TLS it presents the given certificate
// and, when asked, demands a client certificate.
class LocalHttpServer {
public:
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        bool sendLength = true;     // false: no Content-Length, the body ends with the connection
        QByteArray location;        // sent with 3xx statuses
        QByteArray reason;          // the status line's text; empty: the usual one for the status
        int delayMs = 0;            // the answer leaves this long after the request came
        QByteArray contentEncoding; // sent as Content-Encoding when not empty ("gzip")
    };
    struct Request {
        QByteArray method;
        QByteArray target;                     // as sent, percent-encoding kept
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QString clientCommonName; // from the client certificate, when one came
    };
    struct Tls {
        QSslCertificate certificate;
        QSslKey key;
        QList<QSslCertificate> clientAuthorities; // non-empty: a client certificate is required
    };

    LocalHttpServer();
    explicit LocalHttpServer(const Tls& tls);
    ~LocalHttpServer();

    bool listening() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString base() const;

    void route(const QByteArray& target, const Route& route);
    void route(const QByteArray& target, const QByteArray& body, int status = 200);
    // Answers given once each, in order, before the target's route (or 404) answers again.
    void script(const QByteArray& target, const QList<Route>& answers);
    // Answers every target that begins with `prefix` and has no route or script of its own
    // (services that take their data in the address).
    void routePrefix(const QByteArray& prefix, const Route& route);
    QList<Request> requests() const;
    // Runs in the server's thread as each request arrives, before it is answered (a test
    // looks at the client's side while the client waits). Setting another (or none) waits for
    // a hook still running: a test whose hook captures its own variables clears it before they go.
    void onRequest(std::function<void(const Request&)> hook);
    // Runs in the server's thread for each request, before the scripts and routes: an answer it
    // gives is sent, nothing lets the scripts and routes answer (stand-ins that keep state).
    using Handler = std::function<std::optional<Route>(const Request&)>;
    void handle(Handler handler);

    // Used by the worker thread.
    Route answerFor(const Request& request);

private:
    void start(const Tls* tls);

    mutable QMutex mutex_;
    QHash<QByteArray, Route> routes_;
    QHash<QByteArray, QList<Route>> scripts_;
    QList<QPair<QByteArray, Route>> prefixRoutes_;
    std::function<void(const Request&)> hook_;
    Handler handler_;
    QList<Request> requests_;
    bool tls_ = false;
    quint16 port_ = 0;
    std::unique_ptr<QThread> thread_;
    QObject* worker_ = nullptr;
};

// The group's web server standing in over https on loopback, with a test authority: the
// program reaches it through the environment overrides of the deployment settings (its
// address, its authority and the permitted servers), which are removed again at the end.
class LocalWebServer {
public:
    LocalWebServer();
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    bool listening() const { return pki_.ok() && server_ && server_->listening(); }
    LocalHttpServer& server() { return *server_; }

private:
    const TestPki& pki_ = TestPki::shared();
    std::unique_ptr<LocalHttpServer> server_;
};

} // namespace exq::test
