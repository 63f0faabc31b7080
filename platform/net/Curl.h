#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <curl/curl.h>
#include <functional>
#include <optional>
#include <stdexcept>

namespace exq::net {

// A failure of a network client that the caller did not ask to receive as a result value.
// Its text is shown to the user as it stands.
class NetError : public std::runtime_error {
public:
    explicit NetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// How a client treats the peer's certificate and what it presents of its own.
struct TlsSettings {
    // Extra trust anchors (PEM file) for servers with a private authority; empty: the
    // system's store only. Peers are always verified, host name included.
    QString caFile;
    // A client certificate and its key in PEM, handed to libcurl from memory.
    QByteArray clientCertificatePem;
    QByteArray clientKeyPem;
    // The pass phrase of an encrypted key; empty for a key without one.
    QByteArray clientKeyPassword;
};

// The outcome of one libcurl transfer: the code and a text for the user.
struct CurlResult {
    CURLcode code = CURLE_OK;
    QString text; // empty on success
    bool ok() const { return code == CURLE_OK; }
};

// One libcurl easy handle with the settings every client of the program shares: no
// signals, no credentials in the address, peers verified, errors as readable texts.
// Credentials go through setCredentials, never into the URL, and nothing here logs them.
class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* handle() const { return curl_; }

    void setUrl(const QByteArray& url);
    void setCredentials(const QString& user, const QString& password);
    void setTls(const TlsSettings& tls);
    void setConnectTimeout(int seconds);
    // Called while data moves; return false to abort the transfer.
    void setProgress(std::function<bool(qint64 done, qint64 total)> progress);
    // Commands sent after login and before the transfer (QUOTE) or after it (POSTQUOTE).
    void setQuote(CURLoption option, const QStringList& commands);

    template <typename T> void set(CURLoption option, T value) { curl_easy_setopt(curl_, option, value); }

    CurlResult perform();

    // A text in the user's language for a libcurl code, with libcurl's own detail.
    static QString describe(CURLcode code, const char* detail);

private:
    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);

    CURL* curl_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    QList<curl_slist*> lists_;
    std::function<bool(qint64, qint64)> progress_;
};

// Percent-encodes one path segment of a URL (blanks, accents, slashes included).
QByteArray encodePathSegment(const QString& segment);

// The scheme and host of an address as libcurl itself reads them (both in lower case), so
// that a check of the host agrees with where a request would go.
struct UrlOrigin {
    QString scheme;
    QString host;
};
// Nothing when libcurl cannot read the address or it names no scheme.
std::optional<UrlOrigin> urlOrigin(const QString& url);

} // namespace exq::net
