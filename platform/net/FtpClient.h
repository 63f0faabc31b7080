#pragma once

#include "platform/net/Curl.h"

#include <QString>

namespace exq::net {

// Where an FTP client connects and as whom.
struct FtpEndpoint {
    enum class Tls {
        WhenOffered, // AUTH TLS when the server offers it, plain FTP otherwise
        Required     // refuse a server that does not offer TLS
    };

    QString host;
    int port = 21;
    QString user;
    QString password;
    Tls tls = Tls::WhenOffered;
    TlsSettings tlsSettings;
    int connectTimeoutSeconds = 30;

    // "host", "host:port" or "[v6]:port"; the port defaults to 21. False when malformed.
    bool setAddress(const QString& address);
};

// The result of one FTP operation: which step failed and libcurl's reason for it.
struct FtpResult {
    enum class Step { None, Connect, Folder, Transfer };
    Step failedAt = Step::None;
    QString text; // empty on success
    bool ok() const { return failedAt == Step::None; }
};

// A small FTP client: each call opens its own connection (passive mode, binary), logs in,
// changes to the folder in one CWD and does one thing. "OPTS UTF8 ON" is sent after the
// login so that names travel as UTF-8; the server's answer to it does not matter.
class FtpClient {
public:
    explicit FtpClient(FtpEndpoint endpoint);

    // Bytes sent so far and the file's size; return false to abort the transfer.
    using Progress = std::function<bool(qint64 sent, qint64 total)>;

    // Stores a local file in `folder` under `remoteName`, replacing a file of that name.
    FtpResult upload(const QString& folder, const QString& localFile, const QString& remoteName,
                     const Progress& progress = {});
    // Deletes `remoteName` in `folder`.
    FtpResult remove(const QString& folder, const QString& remoteName);

    // The folder part of an address: "/a/b/" stays absolute, "a/b" is taken from the login
    // folder. Each segment is percent-encoded, so blanks and accents travel intact.
    static QByteArray folderPath(const QString& folder);
    // A remote name reduced to a plain base name; empty when nothing usable is left.
    static QString baseName(const QString& name);

private:
    void prepare(CurlEasy& easy, const QByteArray& path) const;
    static FtpResult classify(const CurlResult& result);

    FtpEndpoint endpoint_;
};

} // namespace exq::net
