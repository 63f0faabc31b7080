/*
 * Stores, reads, lists and deletes objects in an S3-style bucket through signed HTTPS requests,
 * and turns each answer into a result with a text in Portuguese. Settings and key are validated
 * first, then the address is built, the request goes out on a new HttpClient, and the HTTP outcome
 * is mapped to a kind of failure. Most operations share one sending method; the download to disk
 * repeats its steps because the body is streamed. Building an address relies on the validation
 * having parsed the endpoint successfully, so that order must be kept. Listing repeats the request
 * page by page until the store gives no further token.
 */
#include "platform/net/ObjectStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace exq::net {

namespace {

// Counted in UTF-8 bytes, not characters: 600 times "é" is 1,200 bytes and is refused.
constexpr qsizetype kMaxKeyBytes = 1024;

// Lower-case hex of 64 characters, the form the content digest header takes. An empty body has a
// digest too, which the requests without a body send.
QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The <Code> of the store's XML error body ("SignatureDoesNotMatch"), when it sent one.
QString serviceErrorCode(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    // Stops at the first Code element. An empty or non-XML body ends the loop with a parser error
    // and gives an empty code; the length is capped because the text comes from the server and is
    // shown to the user.
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Code")
            return xml.readElementText().trimmed().left(100);
    }
    return {};
}

// "(HTTP 403, SignatureDoesNotMatch)"
QString statusDetail(long status, const QString& code)
{
    return code.isEmpty() ? QStringLiteral("(HTTP %1)").arg(status)
                          : QStringLiteral("(HTTP %1, %2)").arg(status).arg(code);
}

struct Endpoint {
    QString scheme;
    QString host; // IPv6 addresses in brackets
    // -1 means the address gave no port, and none is then written into the URL.
    int port = -1;
};

// Accepts http as well as https; refusal() rejects http later, after the caller's own check has
// had its say.
std::optional<Endpoint> parseEndpoint(const QString& text)
{
    QString address = text.trimmed();
    while (address.endsWith(u'/'))
        address.chop(1);
    if (address.isEmpty())
        return std::nullopt;
    // Without a scheme, "armazem.exemplo:9000" would have its host read as the scheme. Prefixed,
    // it gives https, that host and port 9000.
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("https://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // User info, path, query and fragment are refused because the result keeps just scheme, host
    // and port; they would otherwise be dropped silently.
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    QString host = url.host(QUrl::FullyEncoded).toLower();
    // QUrl returns an IPv6 host without its brackets, and they are needed again before a port can
    // be appended.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    return Endpoint{scheme, host, url.port()};
}

QString hostAndPort(const QString& host, int port)
{
    return port < 0 ? host : host + u':' + QString::number(port);
}

} // namespace

// Only "caminho", in any letter case, selects the path form; any other text, empty included, means
// the host form.
ObjectStoreSettings::Addressing ObjectStoreSettings::addressingFrom(const QString& text)
{
    return text.trimmed().compare(QStringLiteral("caminho"), Qt::CaseInsensitive) == 0 ? Addressing::Path
                                                                                       : Addressing::Host;
}

ObjectStoreClient::ObjectStoreClient(ObjectStoreSettings settings) : settings_(std::move(settings)) {}

QString ObjectStoreClient::providerEndpoint(const QString& region)
{
    return QStringLiteral("https://s3.%1.amazonaws.com").arg(region.trimmed());
}

// Each segment is encoded on its own so that the slashes remain separators. Empty segments are
// kept, since "a//b" and "a/b" are different keys.
QByteArray ObjectStoreClient::encodeKey(const QString& key)
{
    QByteArrayList segments;
    for (const QString& segment : key.split(u'/'))
        segments << encodePathSegment(segment);
    return segments.join('/');
}

// Joins folder and name without a leading or doubled slash: "/notas/2024/" and "x.pdf" give
// "notas/2024/x.pdf". A folder of slashes alone leaves just the name, which is used as given.
QString objectKey(const QString& folder, const QString& name)
{
    QString pasta = folder.trimmed();
    while (pasta.startsWith(u'/'))
        pasta.remove(0, 1);
    while (pasta.endsWith(u'/'))
        pasta.chop(1);
    return pasta.isEmpty() ? name : pasta + u'/' + name;
}

// Returns the first reason not to send, or an empty text. The order matters: the endpoint must
// have been parsed before address() is called further down. `needsKey` is false for requests on
// the bucket itself.
QString ObjectStoreClient::refusal(const QString& key, bool needsKey) const
{
    if (settings_.accessKeyId.trimmed().isEmpty() || settings_.secretAccessKey.isEmpty())
        return QStringLiteral("a chave de acesso e a chave secreta do armazenamento na nuvem não estão configuradas");
    // The region becomes part of the host name and of the colon-separated signing string, so
    // neither dots nor colons are admitted.
    static const QRegularExpression regionPattern(QStringLiteral("^[a-z0-9-]{1,40}$"));
    if (!regionPattern.match(settings_.region.trimmed()).hasMatch())
        return QStringLiteral("a região do armazenamento na nuvem \"%1\" não é válida").arg(settings_.region);
    // One character, 1 to 61 more and a last one make the 3 to 63 of the message. Two dots in a
    // row are refused apart, as they would leave an empty label in the host name.
    static const QRegularExpression bucketPattern(QStringLiteral("^[a-z0-9][a-z0-9.-]{1,61}[a-z0-9]$"));
    if (!bucketPattern.match(settings_.bucket).hasMatch() || settings_.bucket.contains(QStringLiteral("..")))
        return QStringLiteral("o nome do bucket \"%1\" não é válido (letras minúsculas, algarismos, pontos e hífens, "
                              "de 3 a 63 caracteres)")
            .arg(settings_.bucket);
    const QString endpoint =
        settings_.endpoint.trimmed().isEmpty() ? providerEndpoint(settings_.region) : settings_.endpoint;
    const std::optional<Endpoint> parsed = parseEndpoint(endpoint);
    if (!parsed)
        return QStringLiteral("o endereço do armazenamento na nuvem \"%1\" não é válido").arg(endpoint);
    if (needsKey) {
        bool keyOk = !key.isEmpty() && key.toUtf8().size() <= kMaxKeyBytes;
        // URL handling collapses "." and ".." segments, so such a key would end up addressing
        // another object.
        for (const QString& segment : key.split(u'/'))
            keyOk = keyOk && segment != u"." && segment != u"..";
        for (const QChar c : key)
            keyOk = keyOk && c.category() != QChar::Other_Control;
        if (!keyOk)
            return QStringLiteral("o nome do objeto \"%1\" não é válido").arg(key.left(200));
    }
    // The caller's check first, as its refusal names the setting the address came from.
    if (settings_.addressRefusal) {
        if (QString why = settings_.addressRefusal(address(needsKey ? key : QString())); !why.isEmpty())
            return why;
    }
    // The files are personal data: never in clear, whoever asks.
    if (parsed->scheme != u"https")
        return QStringLiteral("o endereço do armazenamento na nuvem \"%1\" deve começar por https://").arg(endpoint);
    return {};
}

// Gives an empty text when the request would be refused, without the reason; send() and download()
// therefore ask refusal() themselves first. An empty key stands for the bucket's own address.
QString ObjectStoreClient::url(const QString& key) const
{
    if (!refusal(key, !key.isEmpty()).isEmpty())
        return {};
    return address(key);
}

QString ObjectStoreClient::address(const QString& key) const
{
    const QString text =
        settings_.endpoint.trimmed().isEmpty() ? providerEndpoint(settings_.region) : settings_.endpoint;
    // Dereferenced without a test: the endpoint must already have passed refusal().
    const Endpoint endpoint = *parseEndpoint(text);
    const QString encodedKey = QString::fromLatin1(encodeKey(key));
    if (settings_.addressing == ObjectStoreSettings::Addressing::Path) {
        QString address = endpoint.scheme + QStringLiteral("://") + hostAndPort(endpoint.host, endpoint.port) + u'/' +
                          settings_.bucket;
        return key.isEmpty() ? address : address + u'/' + encodedKey;
    }
    return endpoint.scheme + QStringLiteral("://") +
           hostAndPort(settings_.bucket + u'.' + endpoint.host, endpoint.port) + u'/' + encodedKey;
}

HttpOptions ObjectStoreClient::options() const
{
    HttpOptions options;
    options.tls = settings_.tls;
    options.connectTimeoutSeconds = settings_.connectTimeoutSeconds;
    options.stallSeconds = settings_.stallSeconds;
    // A signed request is never taken elsewhere: the signature names the host.
    options.followRedirects = false;
    // The region is signed even with an endpoint of the deployment's own, so it must be the one
    // that store expects. It is trimmed here because refusal() validated the trimmed text.
    options.awsSignature = HttpOptions::AwsSignature{
        QByteArrayLiteral("aws:amz:") + settings_.region.trimmed().toLatin1() + QByteArrayLiteral(":s3"),
        settings_.accessKeyId.trimmed(), settings_.secretAccessKey};
    return options;
}

namespace {

// Leaves status and error code at their defaults; outcome() fills them in when there was an
// answer.
ObjectStoreResult failed(ObjectStoreResult::Failure failure, const QString& what, const QString& reason)
{
    ObjectStoreResult result;
    result.failure = failure;
    // A reason that is a sentence of its own (a refused address) brings its full stop.
    result.text = QStringLiteral("Não foi possível %1: %2").arg(what, reason);
    if (!result.text.endsWith(u'.'))
        result.text += u'.';
    return result;
}

// The outcome of a request as the store's caller reads it.
ObjectStoreResult outcome(const HttpResponse& response, const QString& what, const QString& bucket)
{
    using Failure = ObjectStoreResult::Failure;
    ObjectStoreResult result;
    // On success the body is handed over as it came; a streamed download has none in memory. On
    // failure the body serves only to find the service's error code.
    if (response.ok()) {
        result.status = response.status;
        result.bytes = response.body;
        return result;
    }
    const QString code = serviceErrorCode(response.body);
    const QString detail = statusDetail(response.status, code);
    // A 404 is split by the error code into a missing bucket and a missing object. The answer to
    // HEAD has no body and so no code: headBucket() gets the general text, but still the NotFound
    // that ensureBucket() looks for.
    switch (response.failure) {
    case HttpResponse::Failure::Status:
        if (response.status == 401 || response.status == 403)
            result = failed(Failure::Denied, what,
                            QStringLiteral("acesso negado pelo armazenamento na nuvem; confira a chave de acesso e a "
                                           "chave secreta %1")
                                .arg(detail));
        else if (response.status == 404 && code == u"NoSuchBucket")
            result =
                failed(Failure::NotFound, what, QStringLiteral("o bucket \"%1\" não existe %2").arg(bucket, detail));
        else if (response.status == 404)
            result = failed(Failure::NotFound, what,
                            QStringLiteral("não encontrado no armazenamento na nuvem %1").arg(detail));
        else
            result = failed(Failure::Status, what,
                            QStringLiteral("o armazenamento na nuvem recusou o pedido %1").arg(detail));
        break;
    // The client refused to send the request at all, which is reported as a matter of settings.
    case HttpResponse::Failure::Refused:
        result = failed(Failure::Settings, what, response.text);
        break;
    case HttpResponse::Failure::LocalFile:
        result = failed(Failure::LocalFile, what, response.text);
        break;
    // Covers an answer over the size limit as well as connection failures.
    default:
        result = failed(Failure::Transport, what, response.text);
        break;
    }
    // Set after the branches, because failed() builds a new result each time and would overwrite
    // them.
    result.status = response.status;
    result.errorCode = code;
    return result;
}

} // namespace

ObjectStoreResult ObjectStoreClient::send(const QByteArray& method, const QString& key, const QByteArray& body,
                                          const QList<QByteArray>& headers, const QString& what,
                                          const QByteArray& query)
{
    // Checked first so that url() below cannot come back empty. An empty key aims the request at
    // the bucket.
    if (const QString why = refusal(key, !key.isEmpty()); !why.isEmpty())
        return failed(ObjectStoreResult::Failure::Settings, what, why);
    QList<QByteArray> lines = headers;
    // The digest must be of exactly the bytes passed as the body, or the store rejects the
    // request.
    lines << QByteArrayLiteral("x-amz-content-sha256: ") + sha256Hex(body);
    QString address = url(key);
    // Appended as it stands, so the caller must have percent-encoded the values already.
    if (!query.isEmpty())
        address += u'?' + QString::fromLatin1(query);
    return outcome(HttpClient(options()).request(method, address, body, lines), what, settings_.bucket);
}

ObjectStoreResult ObjectStoreClient::headBucket()
{
    return send("HEAD", {}, {}, {}, QStringLiteral("consultar o bucket \"%1\"").arg(settings_.bucket));
}

ObjectStoreResult ObjectStoreClient::createBucket()
{
    // Outside the provider's first region a bucket names its region when it is made.
    QByteArray body;
    // The region goes into the XML unescaped: send() refuses one with anything but lower-case
    // letters, digits and hyphens before the body leaves. For us-east-1 the body stays empty, as
    // the service does not take that name as a constraint.
    if (settings_.region.trimmed() != u"us-east-1")
        body = QByteArrayLiteral("<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                                 "<LocationConstraint>") +
               settings_.region.trimmed().toLatin1() +
               QByteArrayLiteral("</LocationConstraint></CreateBucketConfiguration>");
    return send("PUT", {}, body,
                {QByteArrayLiteral("x-amz-acl: private"), QByteArrayLiteral("Content-Type: application/xml")},
                QStringLiteral("criar o bucket \"%1\"").arg(settings_.bucket));
}

ObjectStoreResult ObjectStoreClient::ensureBucket()
{
    ObjectStoreResult head = headBucket();
    // Only a bucket reported as missing is created. Success, denied access and connection failures
    // are returned as they are, since none of them shows that the bucket is absent.
    if (head.failure != ObjectStoreResult::Failure::NotFound)
        return head;
    return createBucket();
}

ObjectStoreResult ObjectStoreClient::put(const QString& key, const QByteArray& bytes, const QByteArray& contentType)
{
    QByteArray type = contentType.isEmpty() ? QByteArrayLiteral("application/octet-stream") : contentType;
    // A line break would make the client refuse the whole upload, so the generic type is sent
    // instead.
    if (type.contains('\r') || type.contains('\n'))
        type = QByteArrayLiteral("application/octet-stream");
    return send("PUT", key, bytes, {QByteArrayLiteral("Content-Type: ") + type},
                QStringLiteral("enviar \"%1\" ao armazenamento na nuvem").arg(key.section(u'/', -1)));
}

ObjectStoreResult ObjectStoreClient::putFile(const QString& key, const QString& localFile,
                                             const QByteArray& contentType)
{
    // The file is opened before the settings are looked at, so an unreadable file is reported
    // first. It is then read whole, which makes its size a matter of memory.
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        ObjectStoreResult result;
        result.failure = ObjectStoreResult::Failure::LocalFile;
        result.text = QStringLiteral("Não foi possível ler o arquivo %1 (%2).")
                          .arg(QFileInfo(localFile).fileName(), file.errorString());
        return result;
    }
    return put(key, file.readAll(), contentType);
}

ObjectStoreResult ObjectStoreClient::remove(const QString& key)
{
    return send("DELETE", key, {}, {},
                QStringLiteral("excluir \"%1\" do armazenamento na nuvem").arg(key.section(u'/', -1)));
}

ObjectStoreResult ObjectStoreClient::get(const QString& key)
{
    // The object is held in memory under the client's default limit of 16 MiB; a larger one comes
    // back as a Transport failure. download() suits large objects.
    return send("GET", key, {}, {}, QStringLiteral("ler \"%1\" do armazenamento na nuvem").arg(key.section(u'/', -1)));
}

ObjectStoreResult ObjectStoreClient::download(const QString& key, const QString& targetFile)
{
    const QString what = QStringLiteral("baixar \"%1\" do armazenamento na nuvem").arg(key.section(u'/', -1));
    // The key is required here, whereas send() allows an empty one for the bucket.
    if (const QString why = refusal(key, true); !why.isEmpty())
        return failed(ObjectStoreResult::Failure::Settings, what, why);
    HttpOptions streamed = options();
    // The download call takes no headers of its own, so the digest of the empty request body
    // travels in the options.
    streamed.headers << qMakePair(QByteArrayLiteral("x-amz-content-sha256"), sha256Hex({}));
    return outcome(HttpClient(streamed).download(url(key), targetFile), what, settings_.bucket);
}

namespace {

// One page of a ListObjectsV2 answer: its keys, and the token of the next page when the
// listing goes on.
struct ListPage {
    QStringList keys;
    QString nextToken;
    // False when the XML was malformed or cut short.
    bool valid = true;
};

ListPage readListPage(const QByteArray& body)
{
    ListPage page;
    bool truncated = false;
    QXmlStreamReader xml(body);
    // Set between the start and end of a Contents element, so that a Key is collected only there
    // and the paging fields only outside it.
    bool inContents = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"Contents")
                inContents = true;
            else if (inContents && xml.name() == u"Key")
                page.keys << xml.readElementText();
            else if (!inContents && xml.name() == u"IsTruncated")
                truncated = xml.readElementText().trimmed() == u"true";
            else if (!inContents && xml.name() == u"NextContinuationToken")
                page.nextToken = xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"Contents") {
            inContents = false;
        }
    }
    page.valid = !xml.hasError();
    // A token counts only when the store says the listing goes on; after this, an empty token is
    // the single sign of the last page.
    if (!truncated)
        page.nextToken.clear();
    return page;
}

// A listing that never ends (a store that keeps answering "truncated") stops here.
constexpr int kMaxListPages = 10000;

} // namespace

ObjectStoreResult ObjectStoreClient::list(const QString& prefix)
{
    const QString what = QStringLiteral("listar os arquivos do bucket \"%1\"").arg(settings_.bucket);
    QStringList keys;
    QString token;
    // At the usual 1,000 keys a page, the limit allows about ten million keys. A failure on a
    // later page returns that failure without the keys gathered so far.
    for (int page = 0; page < kMaxListPages; ++page) {
        // The parameters sorted by name, as the signature's canonical query has them.
        QByteArray query;
        if (!token.isEmpty())
            query += QByteArrayLiteral("continuation-token=") + QUrl::toPercentEncoding(token) + '&';
        query += QByteArrayLiteral("list-type=2");
        // The slash is encoded too: prefix "notas/" on a later page gives
        // continuation-token=...&list-type=2&prefix=notas%2F.
        if (!prefix.isEmpty())
            query += QByteArrayLiteral("&prefix=") + QUrl::toPercentEncoding(prefix);
        ObjectStoreResult answer = send("GET", {}, {}, {}, what, query);
        if (!answer.ok())
            return answer;
        const ListPage read = readListPage(answer.bytes);
        if (!read.valid)
            return failed(ObjectStoreResult::Failure::Status, what,
                          QStringLiteral("a resposta do armazenamento na nuvem não pôde ser lida"));
        keys << read.keys;
        if (read.nextToken.isEmpty()) {
            ObjectStoreResult result;
            result.status = answer.status;
            result.keys = keys;
            return result;
        }
        token = read.nextToken;
    }
    // Reached when the last permitted page still named a next one; the partial list is dropped
    // rather than passed off as complete.
    return failed(ObjectStoreResult::Failure::Status, what,
                  QStringLiteral("a listagem do armazenamento na nuvem não terminou"));
}

} // namespace exq::net
