#pragma once

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace exq::net {

// Where an S3-compatible object store is, which bucket, and the key pair that signs requests.
struct ObjectStoreSettings {
    enum class Addressing {
        Host, // https://<bucket>.<endpoint's host>/<key>: the provider's own form
        Path  // https://<endpoint's host>/<bucket>/<key>: local and most compatible servers
    };

    // "https://s3.us-east-2.amazonaws.com" or "host[:port]" (then reached over https); empty:
    // the provider's endpoint of `region`. Only https: the files are personal data.
    QString endpoint;
    QString region;
    // Lower-case letters, digits, dots and hyphens, 3 to 63 characters: anything else is refused
    // before a request is made, since the name becomes part of the address.
    QString bucket;
    QString accessKeyId;
    QString secretAccessKey; // goes into the signature only; never logged or shown
    Addressing addressing = Addressing::Host;
    TlsSettings tls;
    int connectTimeoutSeconds = 30;
    // A request that moves nothing for this long is abandoned; large files still have time.
    int stallSeconds = 60;
    // Asked with the address of each request (the bucket's or an object's) before it is made:
    // empty lets the request go; otherwise a whole sentence saying why that server may not
    // receive it, and nothing is sent. Unset: any https address goes.
    std::function<QString(const QString& url)> addressRefusal;

    // "host" or "caminho" (case ignored) as the deployment settings write them; anything else
    // is Host.
    static Addressing addressingFrom(const QString& text);
};

// The outcome of one call. `text` is a whole sentence in Portuguese for the user, naming the
// object and the reason; it never holds a key of the pair.
struct ObjectStoreResult {
    enum class Failure {
        None,
        Settings,  // the settings cannot make a request (no key pair, a bad bucket or endpoint)
        Transport, // no answer: connection, TLS, time-out
        Denied,    // 401/403: wrong key pair, wrong signature, no right
        NotFound,  // 404: no such bucket or object
        Status,    // any other answer outside 2xx
        LocalFile  // the local file could not be read or written
    };
    Failure failure = Failure::None;
    long status = 0;   // the HTTP status, 0 when no answer came
    QString errorCode; // the service's own code ("SignatureDoesNotMatch", "NoSuchKey"), when sent
    QString text;      // empty on success
    QByteArray bytes;  // get() only: the object's content
    QStringList keys;  // list() only: the keys found, in the store's order

    bool ok() const { return failure == Failure::None; }
};

// A small client for one bucket of an S3-compatible store, on the program's HTTP client.
// Every request is signed with AWS Signature V4 (libcurl's "aws:amz:<region>:s3"), the
// payload's SHA-256 travelling signed in "x-amz-content-sha256"; peers are verified; keys are
// percent-encoded segment by segment, so blanks, accents and "+" reach the store as written.
// Each call is one request on a fresh connection and blocks until it ends.
//
//   ObjectStoreClient s3(settings);
//   if (auto r = s3.ensureBucket(); !r.ok()) return r.text;
//   if (auto r = s3.putFile(objectKey(folder, storedName), localPath); !r.ok()) return r.text;
class ObjectStoreClient {
public:
    explicit ObjectStoreClient(ObjectStoreSettings settings);

    // HEAD of the bucket: ok when it exists and the key pair may use it; NotFound when missing.
    ObjectStoreResult headBucket();
    // Creates the bucket with the private access setting (in the region, outside us-east-1).
    ObjectStoreResult createBucket();
    // headBucket, then createBucket when it is missing. A HEAD needs only rights on the bucket
    // itself, not the listing of every bucket of the account.
    ObjectStoreResult ensureBucket();

    // Stores `bytes` under `key`, replacing an object of that key.
    ObjectStoreResult put(const QString& key, const QByteArray& bytes,
                          const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    // Stores the whole of a local file (read into memory first) under `key`.
    ObjectStoreResult putFile(const QString& key, const QString& localFile,
                              const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    // Deletes the object; deleting a key that is not there succeeds, as the store reports it.
    ObjectStoreResult remove(const QString& key);
    // The object's content in `bytes` (up to the HTTP client's in-memory limit).
    ObjectStoreResult get(const QString& key);
    // The object streamed into a local file, which is replaced only when the whole object came.
    ObjectStoreResult download(const QString& key, const QString& targetFile);
    // The keys of every object whose key begins with `prefix` (all of the bucket's when empty),
    // in `keys`, page after page of the store's listing (ListObjectsV2).
    ObjectStoreResult list(const QString& prefix = {});

    // The address of the bucket (empty key) or of an object; empty when the settings cannot
    // make one (see ObjectStoreResult::Failure::Settings).
    QString url(const QString& key = {}) const;

    // "us-east-2" -> "https://s3.us-east-2.amazonaws.com".
    static QString providerEndpoint(const QString& region);
    // Each "/"-separated segment percent-encoded as the signature's canonical form wants it.
    static QByteArray encodeKey(const QString& key);

private:
    // Empty when the settings and `key` can make a request (the address permitted, see
    // ObjectStoreSettings::addressRefusal); otherwise why not.
    QString refusal(const QString& key, bool needsKey) const;
    // url() without the checks: for settings that refusal() found fit.
    QString address(const QString& key) const;
    HttpOptions options() const;
    // `query`, when given, is sent as written after "?": its parameters sorted by name and their
    // values percent-encoded, which is the signature's canonical form of it.
    ObjectStoreResult send(const QByteArray& method, const QString& key, const QByteArray& body,
                           const QList<QByteArray>& headers, const QString& what, const QByteArray& query = {});

    ObjectStoreSettings settings_;
};

// The key of a stored name inside a folder: "pasta/nome" ("pasta" without slashes at its ends;
// no folder: the name alone).
QString objectKey(const QString& folder, const QString& name);

} // namespace exq::net
