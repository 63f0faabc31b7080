#pragma once

#include "platform/net/Curl.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

namespace exq::net {

// How an HTTP client connects: time limits, TLS, extra request headers.
struct HttpOptions {
    TlsSettings tls;
    int connectTimeoutSeconds = 30;
    // The whole request; 0 leaves it unbounded (large downloads), and the stall limit
    // below still ends a transfer that stops moving.
    int timeoutSeconds = 0;
    // A transfer that moves less than one byte per second for this long is abandoned.
    int stallSeconds = 60;
    // Off for requests that carry a secret or a bearer token: a 3xx comes back as the
    // answer (a Status failure with its body) instead of taking them elsewhere.
    bool followRedirects = true;
    // Sent with every request, in this order; a name the client sends by default (Accept,
    // User-Agent, Content-Type) is replaced rather than sent twice. A name or value holding
    // CR, LF or NUL refuses the request before anything is sent.
    QList<QPair<QByteArray, QByteArray>> headers;
    // The largest answer body accepted, both as it travels (compressed or not) and once
    // decoded: a body kept in memory, and one streamed into a file. A larger one ends the
    // transfer as a TooLarge failure; 0 leaves that kind unbounded.
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;
    qint64 maxDownloadBytes = kDefaultMaxDownloadBytes;

    // AWS Signature V4: libcurl signs each request for `provider` ("aws:amz:<region>:s3") with
    // the key pair, which travels only inside the signature. The caller adds the payload's
    // digest header when the service needs it signed (libcurl 7.88 does not add it).
    struct AwsSignature {
        QByteArray provider;
        QString keyId;
        QString secret;
    };
    std::optional<AwsSignature> awsSignature;

    static constexpr qint64 kDefaultMaxReplyBytes = 16 * 1024 * 1024;
    static constexpr qint64 kDefaultMaxDownloadBytes = qint64(2) * 1024 * 1024 * 1024;
};

// The outcome of one request. A transfer that completed with an HTTP status outside 2xx
// is a failure too: `text` then names the status.
struct HttpResponse {
    // Refused: the request was not sent (a header that would split into two). TooLarge: the
    // answer passed the size limit and was abandoned.
    enum class Failure { None, Transport, Status, LocalFile, Refused, TooLarge };
    Failure failure = Failure::None;
    CURLcode code = CURLE_OK;
    long status = 0;    // the HTTP status, 0 when no answer came
    QString statusLine; // the answer's first line as sent ("HTTP/1.1 401 Unauthorized")
    QByteArray body;    // in-memory requests only, error statuses included
    QByteArray contentType;
    qint64 bytes = 0; // body bytes received
    QString text;     // empty on success; in the user's language otherwise

    bool ok() const { return failure == Failure::None; }
    // A short name of the kind of failure, for messages that show it.
    QString failureName() const;
};

// One part of a multipart/form-data body: a plain field (value) or a file, either read
// from disk (filePath) or given in memory (value with a fileName).
struct MultipartField {
    QString name;
    QByteArray value;
    QString fileName; // the name the server sees for a file part
    QString filePath; // a file on disk to send as the part's content
    QByteArray contentType;
};

// A small HTTP(S) client on libcurl. Each call is one request on a fresh handle; peers'
// certificates are verified, redirects are followed within http and https only (unless
// switched off). Nothing here logs a request, its headers or its body.
class HttpClient {
public:
    // Bytes received so far and the total when the server gave it (0 otherwise); return
    // false to abort the transfer.
    using Progress = std::function<bool(qint64 received, qint64 total)>;

    explicit HttpClient(HttpOptions options = {});

    // GET streamed into `targetFile`: the body goes to disk as it arrives and replaces the
    // file only when the whole answer came with a 2xx status; otherwise the file is left as
    // it was (or absent).
    HttpResponse download(const QString& url, const QString& targetFile, const Progress& progress = {});
    // GET of a small answer into memory.
    HttpResponse get(const QString& url);
    HttpResponse postJson(const QString& url, const QByteArray& json);
    // POST of an application/x-www-form-urlencoded body: the fields in the order given,
    // names and values in UTF-8, percent-encoded. The body is wiped once sent.
    HttpResponse postForm(const QString& url, const QList<QPair<QString, QString>>& fields);
    HttpResponse postMultipart(const QString& url, const QList<MultipartField>& fields);
    // One request of any method ("PUT", "DELETE", "HEAD", ...) with `body` sent as it stands
    // (PUT and POST always send one, maybe empty, with its length) and `headers` ("Name: value") added to this call's;
    // the answer's body is kept in memory, except for HEAD, which reads none.
    HttpResponse request(const QByteArray& method, const QString& url, const QByteArray& body = {},
                         const QList<QByteArray>& headers = {});

    // The request headers every call sends: a browser-like Accept and the client's name.
    static QList<QByteArray> defaultHeaders();

private:
    // False (with `response` saying why) when the request cannot be sent as asked.
    bool prepare(CurlEasy& easy, const QString& url, const QList<QByteArray>& extraHeaders,
                 HttpResponse& response) const;
    HttpResponse post(const QString& url, const QByteArray& contentType, const QByteArray& body);

    HttpOptions options_;
};

} // namespace exq::net
