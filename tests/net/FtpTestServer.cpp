/*
 * Sets up and runs a pure-ftpd process for the tests: the constructor makes the account's home,
 * its password database and, if asked, a certificate, then starts the server and waits for its
 * greeting. When one of the programs it needs fails, the reason goes to failure_ and the
 * constructor returns without throwing, so failure() has to be checked before the server is used.
 * shared() keeps one server for each role until the application ends. The folder and file methods
 * work on the home on disk and not over FTP, so they show what was stored independently of the
 * client being tested.
 */
#include "tests/net/FtpTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace exq::test {

namespace {

// Under root the server runs the session as an unprivileged account that owns the files.
constexpr uid_t kNobody = 65534;

// Root gets 65534 here; an ordinary user gets their own uid, since only root can hand files to
// another account.
uid_t sessionUid()
{
    return geteuid() == 0 ? kNobody : getuid();
}
gid_t sessionGid()
{
    return geteuid() == 0 ? kNobody : getgid();
}

// Has nothing to do for an ordinary user, whose files already belong to the session's account. A
// failed chown is only logged and leaves failure_ as it is.
void giveToSession(const QString& path)
{
    if (geteuid() == 0 && ::chown(QFile::encodeName(path).constData(), sessionUid(), sessionGid()) != 0)
        qWarning("chown %s failed", qPrintable(path));
}

} // namespace

// Runs a helper program to its end, at most 30 seconds, and notes in failure_ why it did not
// succeed. A program still running at that point is killed as p is destroyed.
bool FtpTestServer::run(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted()) {
        failure_ = program + QStringLiteral(" não iniciou (instale os pacotes de scripts/packages.d/net.txt)");
        return false;
    }
    p.write(input);
    // Marks the end of the input; a program that reads its standard input to the end would
    // otherwise wait until the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        failure_ = program + QStringLiteral(" falhou: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

FtpTestServer::FtpTestServer(Tls tls, const QString& accountPassword)
{
    const QString base = dir_.path();
    QDir().mkpath(root());
    // Group and others get the execute bit without read: the unprivileged session account can pass
    // through base to reach root() but cannot list what lies beside it.
    QFile::setPermissions(base,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    giveToSession(root());

    // The virtual account, in pure-ftpd's own password database. The hash is SHA-512 crypt:
    // pure-pw's default (Argon2) makes every login take seconds.
    QProcess hasher;
    hasher.start(QStringLiteral("openssl"), {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-stdin")});
    // The password goes in as one line on standard input, which keeps it out of the process
    // arguments.
    hasher.write(accountPassword.toUtf8() + '\n');
    hasher.closeWriteChannel();
    // waitForFinished also returns false when the program could not be started, so this one check
    // covers a missing openssl too.
    if (!hasher.waitForFinished(10000) || hasher.exitCode() != 0) {
        failure_ = QStringLiteral("openssl passwd falhou (instale os pacotes de scripts/packages.d/net.txt)");
        return;
    }
    // openssl ends its output with a line break, which would cut the account's record in two.
    const QByteArray hash = hasher.readAllStandardOutput().trimmed();
    QFile passwd(base + QStringLiteral("/passwd"));
    if (!passwd.open(QIODevice::WriteOnly)) {
        failure_ = QStringLiteral("arquivo de senhas do servidor de teste");
        return;
    }
    // One record with fields split by colons. It carries the ids from sessionUid() and
    // sessionGid(), so files the server writes get the same owner as the folders from
    // makeFolder().
    passwd.write(QByteArray(kUser) + ':' + hash + ':' + QByteArray::number(sessionUid()) + ':' +
                 QByteArray::number(sessionGid()) + "::" + QFile::encodeName(root()) + "/./::::::::::::\n");
    // Closed before pure-pw reads it, since until then part of the record may still be in QFile's
    // buffer.
    passwd.close();
    if (!run(QStringLiteral("pure-pw"), {QStringLiteral("mkdb"), base + QStringLiteral("/passwd.pdb"),
                                         QStringLiteral("-f"), base + QStringLiteral("/passwd")}))
        return;

    if (tls != Tls::None) {
        const QString key = base + QStringLiteral("/key.pem");
        // The address stands in subjectAltName as well, because TLS clients check the address they
        // connect to against that entry.
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                  QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate(),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                  QStringLiteral("subjectAltName=IP:127.0.0.1")}))
            return;
        // pure-ftpd gets certificate and key in one file, while the certificate alone stays in
        // cert.pem for clients to trust. Leaving this block closes the file, so it is complete
        // before the server starts.
        QFile both(base + QStringLiteral("/server.pem"));
        QFile c(certificate()), k(key);
        if (!both.open(QIODevice::WriteOnly) || !c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
            failure_ = QStringLiteral("certificado do servidor de teste");
            return;
        }
        both.write(c.readAll() + k.readAll());
    }

    // The level goes to the -Y option: 0 turns TLS off, 1 accepts sessions with and without it, 3
    // insists on it.
    const QString tlsLevel = tls == Tls::None      ? QStringLiteral("0")
                             : tls == Tls::Offered ? QStringLiteral("1")
                                                   : QStringLiteral("3");
    // A port found free can be taken by another test's server before pure-ftpd binds it, which
    // then ends at once: another port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freeLoopbackPort();
        QStringList args{QStringLiteral("-S"), QStringLiteral("127.0.0.1,%1").arg(port_),
                         QStringLiteral("-l"), QStringLiteral("puredb:") + base + QStringLiteral("/passwd.pdb"),
                         QStringLiteral("-E"), // no anonymous sessions
                         QStringLiteral("-H"), // no reverse look-ups
                         QStringLiteral("-A"), // every account in its own home
                         QStringLiteral("-Y"), tlsLevel};
        if (tls != Tls::None)
            args << QStringLiteral("-2") << base + QStringLiteral("/server.pem");
        // -u is the lowest uid allowed to log in. The virtual account carries the user's own uid,
        // so the limit is set to exactly that.
        if (geteuid() != 0)
            args << QStringLiteral("-u") << QString::number(getuid());
        // Shows the server's own error output in the test's output, where the reason for a failed
        // start can be read.
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("/usr/sbin/pure-ftpd"), args);
        if (!server_.waitForStarted()) {
            failure_ = QStringLiteral("pure-ftpd não iniciou (instale os pacotes de scripts/packages.d/net.txt)");
            return;
        }
        // The one way out of the constructor that leaves failure_ empty.
        if (answers())
            return;
        if (server_.state() == QProcess::Running)
            break; // it runs and does not answer: no other port would help
    }
    // Reached after five servers that ended early or after one that ran without answering; the
    // port named is the last one tried.
    failure_ = QStringLiteral("pure-ftpd não respondeu na porta %1").arg(port_);
}

// Asks again every 50 ms or so for about ten seconds, because the process needs a moment between
// its start and listening. It gives up early once the process is gone.
bool FtpTestServer::answers()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && server_.state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        // The greeting is this server's only while it still runs once greeted: one that could not
        // bind the port ends at once, and the greeting came from the port's other holder.
        if (probe.waitForConnected(200) && probe.waitForReadyRead(2000) && probe.readAll().startsWith("220"))
            return !server_.waitForFinished(200);
        QThread::msleep(50);
    }
    return false;
}

// Asks the server to end and kills it only after three seconds. This happens before dir_ is
// destroyed, so the files are not removed under a running server.
FtpTestServer::~FtpTestServer()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
    }
}

FtpTestServer& FtpTestServer::shared(const QString& role, Tls tls, const QString& password)
{
    struct Kept {
        Tls tls;
        QString password;
        std::unique_ptr<FtpTestServer> server;
    };
    // A pointer, so that the routine registered below decides when the servers are stopped, and
    // not the order in which static objects are destroyed.
    static std::map<QString, Kept>* servers = nullptr;
    if (!servers) {
        servers = new std::map<QString, Kept>;
        // While the application still stands: QProcess needs it to stop the servers.
        qAddPostRoutine([] {
            delete servers;
            // Back to null, so that a later call would build a new map instead of reaching into
            // the deleted one.
            servers = nullptr;
        });
    }
    // The first call for a role fixes its settings; asking for the same role with other ones
    // throws. A server that failed to start is kept as well, so later tests see the same failure()
    // and no new attempt is made.
    auto it = servers->find(role);
    if (it == servers->end())
        it = servers->emplace(role, Kept{tls, password, std::make_unique<FtpTestServer>(tls, password)}).first;
    else if (it->second.tls != tls || it->second.password != password)
        throw std::logic_error("one FTP test server role asked for with two settings");
    return *it->second.server;
}

bool FtpTestServer::reset() const
{
    QDir home(root());
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo& entry : home.entryInfoList(everything)) {
        // isDir() follows links. A link to a folder is therefore removed as a file, where
        // removeRecursively would empty the folder it points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    // Single removals are not checked; looking at the folder again covers them all.
    return home.isEmpty(everything);
}

// Goes part by part because each new folder has to be handed to the session's account:
// "protocolo/Arquivos" makes and hands over protocolo first, then protocolo/Arquivos. One mkpath
// for the whole path would leave the upper folder with root.
void FtpTestServer::makeFolder(const QString& relative) const
{
    QString path = root();
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        QDir().mkpath(path);
        giveToSession(path);
    }
}

// Gives an empty array both for an empty file and for one that cannot be opened; exists() tells
// the two apart.
QByteArray FtpTestServer::read(const QString& relative) const
{
    QFile f(root() + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool FtpTestServer::exists(const QString& relative) const
{
    return QFile::exists(root() + QLatin1Char('/') + relative);
}

// Listening on port 0 lets the system choose. The listener closes on return, so another program
// can take the port before the caller does.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

int closedLoopbackPort()
{
    return freeLoopbackPort(); // its listener closed on return
}

// A failed open is recorded as a test failure, but the path is returned all the same and the test
// goes on.
QString writeLocalFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

} // namespace exq::test
