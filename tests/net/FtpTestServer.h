#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace exq::test {

// A real FTP server (pure-ftpd) on 127.0.0.1 and a free port, run in the foreground as a
// child of the test with one virtual account whose home is root(). Stops with the object.
class FtpTestServer {
public:
    enum class Tls { None, Offered, Required };

    static constexpr const char* kUser = "ti";
    static constexpr const char* kPassword = "Senha.Teste";

    explicit FtpTestServer(Tls tls = Tls::Offered, const QString& password = QString::fromLatin1(kPassword));
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // The server of a test program for `role` (a test needing two servers names two roles),
    // with that role's TLS and password, started on its first use (a key, the account's
    // database and the server's start cost about a second) and stopped as the program's
    // application ends. A test that uses it calls reset() first.
    static FtpTestServer& shared(const QString& role = QString(), Tls tls = Tls::Offered,
                                 const QString& password = QString::fromLatin1(kPassword));
    // Empties the account's home, as on a server just started; false when something stayed.
    [[nodiscard]] bool reset() const;

    // Empty when the server is running; otherwise why it could not start.
    const QString& failure() const { return failure_; }
    int port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The account's home on disk: "/" of an FTP session.
    QString root() const { return dir_.path() + QStringLiteral("/root"); }
    // The self-signed certificate the server presents (trust it to accept the server).
    QString certificate() const { return dir_.path() + QStringLiteral("/cert.pem"); }

    // Makes a folder below root() that the server's account may write to.
    void makeFolder(const QString& relative) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;

private:
    bool run(const QString& program, const QStringList& args, const QByteArray& input = {});
    // The server started on port_ greets a client there (and not another program holding it).
    bool answers();

    QTemporaryDir dir_;
    QProcess server_;
    QString failure_;
    int port_ = 0;
};

// A loopback port with nobody listening: connections to it are refused at once.
int closedLoopbackPort();
// A loopback port free just now, for a server the test starts (0 when none could be had).
int freeLoopbackPort();

// Writes `content` to the file `name` in `dir` (a test fails when it cannot) and gives its path:
// the local side of an upload.
QString writeLocalFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content);

} // namespace exq::test
