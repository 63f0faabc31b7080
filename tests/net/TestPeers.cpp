/*
 * Runs the servers that the network tests talk to. Two are child processes (node and python3)
 * whose constructors wait for a ready line and keep either a failure text or the port read from
 * it, so callers check failure() before using the port or the settings. What the SMTP child
 * received is read back from the files in its folder, and a reset empties that folder while the
 * child keeps running. The road-distance server needs no script: it lives in the test program and
 * serves answers from a queue the test fills beforehand.
 */
#include "tests/net/TestPeers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcessEnvironment>

namespace exq::test {

namespace {

// Limit for the ready line alone; the wait for the process to launch has its own ten seconds.
constexpr int kStartMs = 60000;

QString script(const char* name)
{
    return QStringLiteral(EXQ_TEST_PEER_SCRIPTS "/") + QLatin1String(name);
}

// Removes what a folder holds, keeping the folder; false when something stayed.
bool emptyFolder(const QString& path)
{
    const QDir folder(path);
    // Hidden and System are needed so that dot files, sockets and broken links are listed too;
    // otherwise they would stay behind and the final check would not see them.
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : folder.entryInfoList(everything)) {
        // isDir() follows links, so a link to a folder is removed as a plain file and the folder
        // it points to keeps its contents.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    // Looks at the folder again instead of collecting the result of each removal. A folder that
    // does not exist counts as empty.
    return folder.isEmpty(everything);
}

// One instance of a server for the whole test program, made on first use and stopped while
// the application still stands (QProcess needs it), before the program's objects go.
template <class Server> Server& sharedServer()
{
    // Each Server type gets its own pointer. The check below takes no lock, so the first use must
    // not race between threads.
    static Server* server = nullptr;
    if (!server) {
        server = new Server;
        // Qt takes a plain function here, which the lambda can become because a static local needs
        // no capture. Clearing the pointer lets a later call build a new server instead of
        // returning a deleted one.
        qAddPostRoutine([] {
            delete server;
            server = nullptr;
        });
    }
    return *server;
}

} // namespace

PeerProcess::~PeerProcess()
{
    // Gives the child its chance to end on SIGTERM; QProcess's own destructor would kill it
    // outright.
    stop();
}

QString PeerProcess::start(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    // Starts from the inherited environment, so PATH and the like remain, and the given pairs
    // override it. Each pair is cut at its first '=' only: "A=b=c" sets A to "b=c".
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process_.setProcessEnvironment(env);
    // Keeps error output out of the text searched for the ready line, and available for the
    // failure message.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000))
        return program + QStringLiteral(" não iniciou: ") + process_.errorString();
    QElapsedTimer waited;
    waited.start();
    QByteArray output;
    // Output is accumulated because the line may arrive in pieces, and it counts only once its
    // newline is there, so a port is never read half-written. For "pronto 43210\n" the word is at
    // 0 and the newline at 12, so the 6 bytes after the word, trimmed, give "43210".
    while (waited.elapsed() < kStartMs) {
        if (process_.waitForReadyRead(200))
            output += process_.readAllStandardOutput();
        if (const qsizetype at = output.indexOf("pronto"); at >= 0 && output.indexOf('\n', at) > at) {
            ready_ = output.mid(at + 6, output.indexOf('\n', at) - at - 6).trimmed();
            return {};
        }
        // Checked after the output, so a child that has ended fails at once instead of using up
        // the whole wait.
        if (process_.state() == QProcess::NotRunning)
            break;
    }
    // Only the last 2000 characters are reported. The stop() that follows matters when the time
    // ran out with the child still running.
    const QString errors = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
    stop();
    return program + QStringLiteral(" não ficou pronto: ") + errors.right(2000);
}

void PeerProcess::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate(); // SIGTERM to its PID
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

S3TestServer::S3TestServer()
{
    if (!pki_.ok()) {
        failure_ = QStringLiteral("a autoridade de teste não foi criada (openssl)");
        return;
    }
    // Port "0" leaves the choice to the child, which reports it on its ready line. On failure
    // port_ stays 0.
    failure_ = process_.start(
        QStringLiteral("node"),
        {script("s3-peer.js"), QStringLiteral("0"), data(), pki_.file(QStringLiteral("server.pem")),
         pki_.file(QStringLiteral("server.key")), QLatin1String(kRegion)},
        {QStringLiteral("NODE_PATH=" EXQ_TEST_PEER_MODULES), QStringLiteral("S3_PEER_KEY_ID=") + QLatin1String(kKeyId),
         QStringLiteral("S3_PEER_SECRET=") + QLatin1String(kSecret)});
    if (!failure_.isEmpty())
        failure_ += QStringLiteral(" (rode scripts/install-test-peers.sh)");
    else
        port_ = process_.ready().toInt(); // the port it chose
}

S3TestServer& S3TestServer::shared()
{
    return sharedServer<S3TestServer>();
}

bool S3TestServer::reset()
{
    return emptyFolder(data());
}

net::ObjectStoreSettings S3TestServer::settings(const QString& bucket) const
{
    net::ObjectStoreSettings s;
    s.endpoint = endpoint();
    s.region = QLatin1String(kRegion);
    s.bucket = bucket;
    s.accessKeyId = QLatin1String(kKeyId);
    s.secretAccessKey = QLatin1String(kSecret);
    // The endpoint is a bare IP address, which cannot carry the bucket as a host name prefix.
    s.addressing = net::ObjectStoreSettings::Addressing::Path;
    s.tls.caFile = caFile();
    s.connectTimeoutSeconds = 10;
    s.stallSeconds = 20;
    return s;
}

SmtpTestServer::SmtpTestServer(Tls tls) : SmtpTestServer(tls, Account{}) {}

SmtpTestServer::SmtpTestServer(Tls tls, Account account) : account_(std::move(account))
{
    if (!pki_.ok()) {
        failure_ = QStringLiteral("a autoridade de teste não foi criada (openssl)");
        return;
    }
    // Port 0: the server chooses a free one and says which; one chosen here could be taken by
    // another test's server before this one binds it.
    QStringList arguments{script("smtp-peer.py"), QStringLiteral("0"), box()};
    if (tls == Tls::Required)
        arguments << pki_.file(QStringLiteral("server.pem")) << pki_.file(QStringLiteral("server.key"));
    // Debian's interpreter, where python3-aiosmtpd lives, whatever python3 the PATH names first.
    failure_ = process_.start(
        QStringLiteral("/usr/bin/python3"), arguments,
        {QStringLiteral("SMTP_PEER_USER=") + account_.user, QStringLiteral("SMTP_PEER_PASSWORD=") + account_.password});
    if (!failure_.isEmpty())
        failure_ += QStringLiteral(" (instale os pacotes de scripts/packages.d/net.txt)");
    else
        port_ = process_.ready().toInt(); // the port it chose
}

SmtpTestServer& SmtpTestServer::shared()
{
    return sharedServer<SmtpTestServer>();
}

bool SmtpTestServer::reset()
{
    return emptyFolder(box());
}

net::MailServer SmtpTestServer::server() const
{
    net::MailServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port_;
    s.user = account_.user;
    s.password = account_.password;
    s.tls.caFile = pki_.caFile();
    // Copies s.host, so the host must be set before this.
    s.permittedHosts = {s.host};
    s.connectTimeoutSeconds = 10;
    s.timeoutSeconds = 30;
    return s;
}

QList<QByteArray> SmtpTestServer::files(const QString& suffix) const
{
    QList<QByteArray> out;
    const QDir folder(box());
    // Files are numbered from 1 and reading stops at the first gap: with 1, 2 and 4 present, two
    // are returned. Counting also keeps 10 after 9, which a listing sorted by name would not.
    for (int n = 1;; ++n) {
        QFile f(folder.filePath(QString::number(n) + suffix));
        if (!f.open(QIODevice::ReadOnly))
            break;
        out << f.readAll();
    }
    return out;
}

QStringList SmtpTestServer::lines(const QString& name) const
{
    // A file not yet written reads as no lines, so the counts start at zero after a reset.
    QFile f(QDir(box()).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int SmtpTestServer::sessions() const
{
    return static_cast<int>(lines(QStringLiteral("sessoes")).size());
}

QStringList SmtpTestServer::logins() const
{
    return lines(QStringLiteral("logins"));
}

QList<QByteArray> SmtpTestServer::messages() const
{
    return files(QStringLiteral(".eml"));
}

QList<QByteArray> SmtpTestServer::envelopes() const
{
    return files(QStringLiteral(".envelope"));
}

RoadDistanceTestServer::RoadDistanceTestServer() : queue_(std::make_shared<Queue>())
{
    LocalHttpServer::Tls tls;
    tls.certificate = QSslCertificate(pki_.read(QStringLiteral("server.pem")));
    // The algorithm must match the key in the file, or QSslKey comes out null.
    tls.key = QSslKey(pki_.read(QStringLiteral("server.key")), QSsl::Ec);
    server_ = std::make_unique<LocalHttpServer>(tls);
    // Each request to the service's path takes the next answer in line.
    server_->handle([queue = queue_](const LocalHttpServer::Request& request) -> std::optional<LocalHttpServer::Route> {
        // A prefix test, because the target still carries the query string.
        if (!request.target.startsWith(kPath))
            return std::nullopt;
        // Guards the list shared with answer(). The handler holds its own reference to the queue,
        // so the queue lives as long as the handler does.
        QMutexLocker lock(&queue->mutex);
        if (queue->answers.isEmpty())
            return std::nullopt;
        return queue->answers.takeFirst();
    });
    // Nothing in line: the service's answer to a request it refuses.
    LocalHttpServer::Route refused;
    refused.body = R"({"status":"REQUEST_DENIED","rows":[]})";
    refused.contentType = "application/json";
    server_->routePrefix(kPath, refused);
}

net::RoadDistanceSettings RoadDistanceTestServer::settings(int timeoutSeconds) const
{
    net::RoadDistanceSettings s;
    s.address = address();
    s.key = QString::fromLatin1(kKey);
    s.caFile = caFile();
    s.timeoutSeconds = timeoutSeconds;
    return s;
}

void RoadDistanceTestServer::replay(const QString& name)
{
    QFile file(QStringLiteral(EXQ_TEST_PEER_SCRIPTS "/distancia/") + name + QStringLiteral(".json"));
    // A missing recording aborts the whole test program, not just the current test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no recorded reply %s", qPrintable(name));
    answer(200, file.readAll());
}

void RoadDistanceTestServer::answer(int status, const QByteArray& body, int delayMs)
{
    LocalHttpServer::Route r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json; charset=UTF-8";
    r.delayMs = delayMs;
    QMutexLocker lock(&queue_->mutex);
    queue_->answers.append(r);
}

QHash<QString, QString> RoadDistanceTestServer::query(const LocalHttpServer::Request& request)
{
    QHash<QString, QString> values;
    const QByteArray target = request.target;
    const int mark = target.indexOf('?');
    if (mark < 0)
        return values;
    // Splits before decoding, so an encoded '&' or '=' stays inside its value: "?a=1%262&b" gives
    // a as "1&2" and b as empty. A repeated name keeps its last value, and '+' is not turned into
    // a space.
    for (const QByteArray& pair : target.mid(mark + 1).split('&')) {
        const int equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        values.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return values;
}

} // namespace exq::test
