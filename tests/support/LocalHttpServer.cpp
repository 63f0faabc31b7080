#include "tests/support/LocalHttpServer.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace exq::test {

namespace {
// Held while a request hook runs and while a hook is set: a test that clears its hook before its
// own variables go (the hook captures them) waits for a hook still running on the server's
// thread, and no hook starts after that. One for every server: hooks are rare and short.
QMutex& hookRun()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

// --- TestPki ---

TestPki::TestPki()
{
    const QString ext = dir_.filePath(QStringLiteral("server.ext"));
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly))
        return;
    extFile.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Closed before openssl runs, so that the extension text is on disk when the other process
    // reads it.
    extFile.close();
    // With -nodes the private keys are written unencrypted, so they load later without a
    // passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Makes a key and a signing request, then has the test authority sign it: "server" gives
    // server.key, server.csr and server.pem. It needs ca.key and the authority's certificate to
    // exist already.
    auto sign = [&](const QString& name, const QString& subject, bool server) {
        QStringList request{QStringLiteral("req")};
        request << ec << QStringLiteral("-keyout") << file(name + QStringLiteral(".key")) << QStringLiteral("-out")
                << file(name + QStringLiteral(".csr")) << QStringLiteral("-subj") << subject;
        QStringList x509{QStringLiteral("x509"),
                         QStringLiteral("-req"),
                         QStringLiteral("-in"),
                         file(name + QStringLiteral(".csr")),
                         QStringLiteral("-CA"),
                         caFile(),
                         QStringLiteral("-CAkey"),
                         file(QStringLiteral("ca.key")),
                         QStringLiteral("-CAcreateserial"),
                         QStringLiteral("-days"),
                         QStringLiteral("2"),
                         QStringLiteral("-out"),
                         file(name + QStringLiteral(".pem"))};
        // The server's certificate alone gets the subjectAltName, against which a client checks
        // the host it connected to.
        if (server)
            x509 << QStringLiteral("-extfile") << ext;
        return run(request) && run(x509);
    };
    QStringList ca{QStringLiteral("req"), QStringLiteral("-x509")};
    ca << ec << QStringLiteral("-keyout") << file(QStringLiteral("ca.key")) << QStringLiteral("-out") << caFile()
       << QStringLiteral("-days") << QStringLiteral("2") << QStringLiteral("-subj")
       << QStringLiteral("/CN=Autoridade de Teste");
    // The order matters: the authority comes first because both signings use its key, and the
    // first failure skips the rest and leaves ok_ false.
    ok_ = run(ca) && sign(QStringLiteral("server"), QStringLiteral("/CN=127.0.0.1"), true) &&
          sign(QStringLiteral("client"), QStringLiteral("/CN=Cliente de Teste"), false);
}

const TestPki& TestPki::shared()
{
    // Built on first use and kept until the program ends, so the five openssl runs are paid for
    // once by everyone who shares it.
    static const TestPki authority;
    return authority;
}

bool TestPki::run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // An openssl that cannot be started, takes over 30 seconds, crashes or exits with an error
    // gives false.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray TestPki::read(const QString& name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// --- the server's worker, living in the server's thread ---

namespace {

class Worker : public QObject {
public:
    // Runs on the creating thread, before the move to the server's thread. The server is made a
    // child of the worker so that it moves along with it.
    Worker(LocalHttpServer* owner, const LocalHttpServer::Tls* tls) : owner_(owner)
    {
        if (tls) {
            auto* server = new QSslServer(this);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(tls->certificate);
            config.setPrivateKey(tls->key);
            if (!tls->clientAuthorities.isEmpty()) {
                config.setCaCertificates(tls->clientAuthorities);
                // VerifyPeer makes the handshake ask the client for a certificate issued by one of
                // these authorities; without authorities, none is asked for.
                config.setPeerVerifyMode(QSslSocket::VerifyPeer);
            } else {
                config.setPeerVerifyMode(QSslSocket::VerifyNone);
            }
            server->setSslConfiguration(config);
            server_ = server;
        } else {
            server_ = new QTcpServer(this);
        }
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, &Worker::accept);
    }

    // Port 0 lets the system pick a free port; a returned 0 means that listening failed.
    quint16 listen() { return server_->listen(QHostAddress::LocalHost, 0) ? server_->serverPort() : 0; }

private:
    void accept()
    {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            // One buffer per connection, since a request may arrive in several pieces; it is freed
            // with the socket's readyRead connection.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] { read(socket, *buffer); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket, QByteArray& buffer)
    {
        buffer += socket->readAll();
        // Until the blank line that ends the headers has come, the bytes stay in the buffer for
        // the next readyRead.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        LocalHttpServer::Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon <= 0)
                continue;
            // A header sent twice reads as one, its values joined, as HTTP allows.
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers[name] = request.headers.contains(name) ? request.headers[name] + ", " + value : value;
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the length of the blank line's separator: with end = 100 and a length of 20,
        // the request is whole at 124 bytes.
        if (buffer.size() - end - 4 < length)
            return; // the body is still coming
        request.body = buffer.mid(end + 4, length);
        buffer.clear();
        if (auto* ssl = qobject_cast<QSslSocket*>(socket); ssl && !ssl->peerCertificate().isNull())
            request.clientCommonName = ssl->peerCertificate().subjectInfo(QSslCertificate::CommonName).value(0);

        // Hook and handler run here, on the server's thread, so one that blocks holds up every
        // other connection to this server.
        const LocalHttpServer::Route route = owner_->answerFor(request);
        if (route.delayMs > 0) {
            QPointer<QTcpSocket> late(socket);
            // A timer instead of a sleep keeps the thread serving other requests meanwhile. With
            // the socket as its context, the answer is dropped if the socket goes first.
            QTimer::singleShot(route.delayMs, socket, [this, late, route, method = request.method] {
                if (late && late->state() == QAbstractSocket::ConnectedState)
                    answer(late, route, method);
            });
            return;
        }
        answer(socket, route, request.method);
    }

    static QByteArray usualReason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
        }
    }

    void answer(QTcpSocket* socket, const LocalHttpServer::Route& route, const QByteArray& method)
    {
        const QByteArray reason = route.reason.isEmpty() ? usualReason(route.status) : route.reason;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reason + "\r\nConnection: close\r\n";
        head += "Content-Type: " + route.contentType + "\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        if (!route.contentEncoding.isEmpty())
            head += "Content-Encoding: " + route.contentEncoding + "\r\n";
        // Without this header the client learns the body's end from the closing connection. For
        // HEAD it still gives the size of the body that is not sent.
        if (route.sendLength)
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        if (method != "HEAD")
            socket->write(route.body);
        // Closes only after the bytes already written have gone out.
        socket->disconnectFromHost();
    }

    LocalHttpServer* owner_;
    QTcpServer* server_ = nullptr;
};

} // namespace

// --- LocalHttpServer ---

LocalHttpServer::LocalHttpServer()
{
    start(nullptr);
}

LocalHttpServer::LocalHttpServer(const Tls& tls) : tls_(true)
{
    start(&tls);
}

void LocalHttpServer::start(const Tls* tls)
{
    thread_ = std::make_unique<QThread>();
    thread_->start();
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread.
    auto* worker = new Worker(this, tls);
    worker->moveToThread(thread_.get());
    worker_ = worker;
    quint16 port = 0;
    // Listening happens on the server's thread, where the sockets must live. The call blocks until
    // it is done, which keeps the reference to port valid.
    QMetaObject::invokeMethod(
        worker, [worker, &port] { port = worker->listen(); }, Qt::BlockingQueuedConnection);
    port_ = port;
}

LocalHttpServer::~LocalHttpServer()
{
    QObject* worker = worker_;
    // The worker and its sockets are deleted on their own thread, while its event loop still runs;
    // after quit() this blocking call would never return. For the same reason a hook or handler
    // must not destroy the server.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

QString LocalHttpServer::base() const
{
    return (tls_ ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) + QString::number(port_);
}

void LocalHttpServer::route(const QByteArray& target, const Route& route)
{
    QMutexLocker lock(&mutex_);
    routes_.insert(target, route);
}

void LocalHttpServer::route(const QByteArray& target, const QByteArray& body, int status)
{
    Route r;
    r.body = body;
    r.status = status;
    route(target, r);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

void LocalHttpServer::script(const QByteArray& target, const QList<Route>& answers)
{
    QMutexLocker lock(&mutex_);
    // Adds to answers still queued for the target. Each is used once, then the ordinary routes
    // apply again.
    scripts_[target] += answers;
}

void LocalHttpServer::routePrefix(const QByteArray& prefix, const Route& route)
{
    QMutexLocker lock(&mutex_);
    prefixRoutes_.append({prefix, route});
}

void LocalHttpServer::onRequest(std::function<void(const Request&)> hook)
{
    // Taken before mutex_, the same order as in answerFor. A hook must not call this itself: it
    // would wait for its own end.
    QMutexLocker running(&hookRun());
    QMutexLocker lock(&mutex_);
    hook_ = std::move(hook);
}

void LocalHttpServer::handle(Handler handler)
{
    QMutexLocker lock(&mutex_);
    // Does not wait for a handler already running, as answerFor calls a copy outside the lock;
    // what a handler captures must outlive such a call.
    handler_ = std::move(handler);
}

// Looks for an answer in a fixed order: handler, script, exact route, prefix route, then 404. The
// request is recorded after the hook and before the answer, so a client holding its reply finds it
// in requests().
LocalHttpServer::Route LocalHttpServer::answerFor(const Request& request)
{
    {
        QMutexLocker running(&hookRun());
        std::function<void(const Request&)> hook;
        {
            // Copied under the lock and called without it, so that a hook may itself set routes or
            // read requests.
            QMutexLocker lock(&mutex_);
            hook = hook_;
        }
        if (hook)
            hook(request);
    }
    Handler handler;
    {
        QMutexLocker lock(&mutex_);
        handler = handler_;
    }
    {
        QMutexLocker lock(&mutex_);
        requests_.append(request);
    }
    if (handler)
        if (std::optional<Route> answer = handler(request))
            return *answer;
    QMutexLocker lock(&mutex_);
    if (auto queued = scripts_.find(request.target); queued != scripts_.end() && !queued->isEmpty())
        return queued->takeFirst();
    // The whole target is compared, query included: a route for "/a" does not answer "/a?x=1", but
    // a prefix "/a" does.
    const auto it = routes_.constFind(request.target);
    if (it != routes_.constEnd())
        return *it;
    // The first matching prefix wins, in the order added, so a longer one must be added before a
    // shorter one that covers it.
    for (const auto& [prefix, route] : prefixRoutes_)
        if (request.target.startsWith(prefix))
            return route;
    Route missing;
    missing.status = 404;
    missing.body = "nao encontrado";
    missing.contentType = "text/plain";
    return missing;
}

namespace {

// The constructor fills these by position, so their order must match its indexes.
const char* const kWebServerSettings[] = {"EXQ_SERVIDORWEB_ENDERECO", "EXQ_SERVIDORWEB_CERTIFICADOCA",
                                          "EXQ_REDE_SERVIDORESPERMITIDOS"};

} // namespace

LocalWebServer::LocalWebServer()
{
    LocalHttpServer::Tls tls;
    tls.certificate = QSslCertificate(pki_.read(QStringLiteral("server.pem")));
    // Read as an elliptic-curve key, the kind TestPki generates.
    tls.key = QSslKey(pki_.read(QStringLiteral("server.key")), QSsl::Ec);
    server_ = std::make_unique<LocalHttpServer>(tls);
    // The environment belongs to the whole process: two of these objects alive at once would
    // overwrite each other's settings, and the first destroyed would clear them for both.
    qputenv(kWebServerSettings[0], server_->base().toUtf8());
    qputenv(kWebServerSettings[1], pki_.caFile().toUtf8());
    qputenv(kWebServerSettings[2], "127.0.0.1");
}

LocalWebServer::~LocalWebServer()
{
    for (const char* name : kWebServerSettings)
        qunsetenv(name);
}

} // namespace exq::test
