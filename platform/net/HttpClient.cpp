#include "platform/net/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace exq::net {

namespace {

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;
using Mime = std::unique_ptr<curl_mime, MimeFree>;

bool successStatus(long status)
{
    return status >= 200 && status < 300;
}

long responseStatus(CURL* curl)
{
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Where the body of an answer goes: memory, or a file replaced only on success. A file
// never receives the body of an error status, so a 404 page never becomes an installer;
// memory keeps it, since a caller may need what the server said. Both stop at `limit`
// decoded bytes, so a small compressed answer cannot grow without bound.
struct Sink {
    CURL* curl = nullptr;
    QByteArray* memory = nullptr;
    QSaveFile* file = nullptr;
    qint64 limit = 0; // 0: none
    qint64 bytes = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    const HttpClient::Progress* progress = nullptr;

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* sink = static_cast<Sink*>(self);
        const size_t length = size * count;
        sink->bytes += static_cast<qint64>(length);
        if (sink->limit > 0 && sink->bytes > sink->limit) {
            sink->tooLarge = true;
            return 0; // libcurl ends the transfer with CURLE_WRITE_ERROR
        }
        if (sink->memory)
            sink->memory->append(data, static_cast<qsizetype>(length));
        if (!sink->file || !successStatus(responseStatus(sink->curl)))
            return length;
        if (sink->file->write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
            sink->writeFailed = true;
            return 0;
        }
        return length;
    }

    // libcurl counts the bytes as they travel, before any decoding: the limit holds there
    // too, and the caller's progress sees the same count.
    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto* sink = static_cast<Sink*>(self);
        if (sink->limit > 0 && dlnow > sink->limit) {
            sink->tooLarge = true;
            return 1;
        }
        if (sink->progress && *sink->progress)
            return (*sink->progress)(static_cast<qint64>(dlnow), static_cast<qint64>(dltotal)) ? 0 : 1;
        return 0;
    }
};

// Keeps the status line of the last answer (after redirects and interim 1xx answers).
size_t readHeader(char* data, size_t size, size_t count, void* self)
{
    const size_t length = size * count;
    const QByteArray line(data, static_cast<qsizetype>(length));
    if (line.startsWith("HTTP/"))
        *static_cast<QString*>(self) = QString::fromLatin1(line.trimmed());
    return length;
}

// The name of a header line, lower case ("content-type" of "Content-Type: a/b").
QByteArray headerName(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    return (colon < 0 ? line : line.left(colon)).trimmed().toLower();
}

// Adds header lines, a later line replacing an earlier one of the same name in place.
void mergeHeaders(QList<QByteArray>& lines, const QList<QByteArray>& more)
{
    for (const QByteArray& line : more) {
        const QByteArray name = headerName(line);
        const auto same =
            std::find_if(lines.begin(), lines.end(), [&name](const QByteArray& l) { return headerName(l) == name; });
        if (same != lines.end())
            *same = line;
        else
            lines.append(line);
    }
}

QString statusText(long status)
{
    switch (status) {
    case 401:
    case 403:
        return QStringLiteral("acesso negado pelo servidor (HTTP %1)").arg(status);
    case 404:
    case 410:
        return QStringLiteral("arquivo não encontrado no servidor (HTTP %1)").arg(status);
    default:
        if (status >= 500)
            return QStringLiteral("erro interno do servidor (HTTP %1)").arg(status);
        return QStringLiteral("o servidor recusou o pedido (HTTP %1)").arg(status);
    }
}

// "1 MB", "512 KB": the limit as a user reads it.
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// A header line that would end early or add a line of its own.
bool splitsTheHeader(const QByteArray& bytes)
{
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

// The local file of a download could not be written; the message names only the file.
void localFileFailure(HttpResponse& response, const QString& path, const QString& error)
{
    response.failure = HttpResponse::Failure::LocalFile;
    response.text = QStringLiteral("não foi possível gravar o arquivo %1 (%2)").arg(QFileInfo(path).fileName(), error);
}

// Status, type and failure of a finished transfer.
void finish(CurlEasy& easy, const CurlResult& result, HttpResponse& response)
{
    response.code = result.code;
    response.status = responseStatus(easy.handle());
    char* type = nullptr;
    if (curl_easy_getinfo(easy.handle(), CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        response.contentType = type;
    if (!result.ok()) {
        response.failure = HttpResponse::Failure::Transport;
        response.text = result.text;
    } else if (!successStatus(response.status)) {
        response.failure = HttpResponse::Failure::Status;
        response.text = statusText(response.status);
    }
}

// Sends the prepared request with the answer's body going to `sink`, and records the outcome.
void perform(CurlEasy& easy, Sink& sink, HttpResponse& response)
{
    easy.set(CURLOPT_WRITEFUNCTION, &Sink::write);
    easy.set(CURLOPT_WRITEDATA, &sink);
    easy.set(CURLOPT_HEADERFUNCTION, &readHeader);
    easy.set(CURLOPT_HEADERDATA, &response.statusLine);
    if (sink.limit > 0) // a declared length over the limit ends the transfer before the body
        easy.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
    easy.set(CURLOPT_XFERINFOFUNCTION, &Sink::onProgress);
    easy.set(CURLOPT_XFERINFODATA, &sink);
    easy.set(CURLOPT_NOPROGRESS, 0L);
    const CurlResult result = easy.perform();
    finish(easy, result, response);
    response.bytes = sink.bytes;
    if (sink.tooLarge || result.code == CURLE_FILESIZE_EXCEEDED) {
        response.failure = HttpResponse::Failure::TooLarge;
        response.text = QStringLiteral("a resposta do servidor passa do limite de %1").arg(sizeText(sink.limit));
        if (sink.memory)
            sink.memory->clear();
    }
}

} // namespace

QString HttpResponse::failureName() const
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Transport:
        return QStringLiteral("ErroDeConexao");
    case Failure::Status:
        return QStringLiteral("ErroDeProtocoloHTTP");
    case Failure::LocalFile:
        return QStringLiteral("ErroDeArquivoLocal");
    case Failure::Refused:
        return QStringLiteral("PedidoRecusado");
    case Failure::TooLarge:
        return QStringLiteral("RespostaGrandeDemais");
    }
    return {};
}

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {}

QList<QByteArray> HttpClient::defaultHeaders()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return {QByteArrayLiteral("Accept: text/html, application/xhtml+xml, application/xml;q=0.9, */*;q=0.8"),
            QByteArrayLiteral("User-Agent: Exequorio (libcurl/") + QByteArray(info ? info->version : "") + ')'};
}

bool HttpClient::prepare(CurlEasy& easy, const QString& url, const QList<QByteArray>& extraHeaders,
                         HttpResponse& response) const
{
    for (const auto& [name, value] : options_.headers) {
        if (splitsTheHeader(name) || splitsTheHeader(value)) {
            // Neither name nor value is repeated: either may carry a token.
            response.failure = HttpResponse::Failure::Refused;
            const QString which = splitsTheHeader(name) ? QStringLiteral("(nome inválido)") : QString::fromLatin1(name);
            response.text = QStringLiteral("o cabeçalho %1 do pedido tem uma quebra de linha ou um caractere nulo; "
                                           "nada foi enviado")
                                .arg(which);
            return false;
        }
    }
    easy.setUrl(url.toUtf8());
    easy.setTls(options_.tls);
    easy.setConnectTimeout(options_.connectTimeoutSeconds);
    easy.set(CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never downgrades: what started over https stays on https.
    const bool seguro = url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    easy.set(CURLOPT_REDIR_PROTOCOLS_STR, seguro ? "https" : "http,https");
    easy.set(CURLOPT_FOLLOWLOCATION, options_.followRedirects ? 1L : 0L);
    easy.set(CURLOPT_MAXREDIRS, 5L);
    easy.set(CURLOPT_TIMEOUT, static_cast<long>(options_.timeoutSeconds));
    if (options_.stallSeconds > 0) {
        easy.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        easy.set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.stallSeconds));
    }
    easy.set(CURLOPT_ACCEPT_ENCODING, ""); // whatever libcurl can decode
    if (options_.awsSignature) {
        easy.set(CURLOPT_AWS_SIGV4, options_.awsSignature->provider.constData());
        easy.setCredentials(options_.awsSignature->keyId, options_.awsSignature->secret);
    }
    QList<QByteArray> lines = defaultHeaders();
    mergeHeaders(lines, extraHeaders);
    QList<QByteArray> own;
    for (const auto& [name, value] : options_.headers)
        own << name + ": " + value;
    mergeHeaders(lines, own);
    QStringList texts;
    for (const QByteArray& line : lines)
        texts << QString::fromUtf8(line);
    // The handle keeps the header list alive until it is cleaned up.
    easy.setQuote(CURLOPT_HTTPHEADER, texts);
    return true;
}

HttpResponse HttpClient::download(const QString& url, const QString& targetFile, const Progress& progress)
{
    HttpResponse response;
    QSaveFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly)) {
        localFileFailure(response, targetFile, file.errorString());
        return response;
    }
    CurlEasy easy;
    if (!prepare(easy, url, {}, response)) {
        file.cancelWriting();
        return response;
    }
    Sink sink{easy.handle(), nullptr, &file, options_.maxDownloadBytes};
    sink.progress = &progress;
    perform(easy, sink, response);
    if (sink.writeFailed)
        localFileFailure(response, targetFile, file.errorString());
    if (!response.ok()) {
        file.cancelWriting();
        return response;
    }
    if (!file.commit())
        localFileFailure(response, targetFile, file.errorString());
    return response;
}

HttpResponse HttpClient::get(const QString& url)
{
    HttpResponse response;
    CurlEasy easy;
    if (!prepare(easy, url, {}, response))
        return response;
    Sink sink{easy.handle(), &response.body, nullptr, options_.maxReplyBytes};
    perform(easy, sink, response);
    return response;
}

HttpResponse HttpClient::post(const QString& url, const QByteArray& contentType, const QByteArray& body)
{
    HttpResponse response;
    CurlEasy easy;
    // "Expect:" keeps libcurl from waiting for a "100 Continue" before a larger body.
    if (!prepare(easy, url, {QByteArrayLiteral("Content-Type: ") + contentType, QByteArrayLiteral("Expect:")},
                 response))
        return response;
    easy.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    easy.set(CURLOPT_POSTFIELDS, body.constData());
    Sink sink{easy.handle(), &response.body, nullptr, options_.maxReplyBytes};
    perform(easy, sink, response);
    return response;
}

HttpResponse HttpClient::request(const QByteArray& method, const QString& url, const QByteArray& body,
                                 const QList<QByteArray>& headers)
{
    HttpResponse response;
    CurlEasy easy;
    QList<QByteArray> lines = headers;
    if (!body.isEmpty())
        lines << QByteArrayLiteral("Expect:");
    if (!prepare(easy, url, lines, response))
        return response;
    const bool head = method == "HEAD";
    if (head) {
        easy.set(CURLOPT_NOBODY, 1L);
    } else {
        easy.set(CURLOPT_CUSTOMREQUEST, method.constData());
        if (!body.isEmpty() || method == "PUT" || method == "POST") {
            // As post fields the body is also what libcurl's signature digests, and an empty
            // one still goes with its length (0).
            easy.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            easy.set(CURLOPT_POSTFIELDS, body.constData());
        }
    }
    Sink sink{easy.handle(), &response.body, nullptr, options_.maxReplyBytes};
    perform(easy, sink, response);
    return response;
}

HttpResponse HttpClient::postJson(const QString& url, const QByteArray& json)
{
    return post(url, QByteArrayLiteral("application/json; charset=utf-8"), json);
}

HttpResponse HttpClient::postForm(const QString& url, const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += name.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding();
    }
    HttpResponse response = post(url, QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"), body);
    body.fill('\0'); // the form may carry a client secret
    return response;
}

HttpResponse HttpClient::postMultipart(const QString& url, const QList<MultipartField>& fields)
{
    HttpResponse response;
    CurlEasy easy;
    if (!prepare(easy, url, {}, response))
        return response;
    Mime mime(curl_mime_init(easy.handle()));
    for (const MultipartField& field : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, field.name.toUtf8().constData());
        if (!field.filePath.isEmpty()) {
            if (!QFileInfo(field.filePath).isFile()) {
                response.failure = HttpResponse::Failure::LocalFile;
                response.text = QStringLiteral("arquivo não encontrado: %1").arg(QFileInfo(field.filePath).fileName());
                return response;
            }
            curl_mime_filedata(part, QFile::encodeName(field.filePath).constData());
        } else {
            curl_mime_data(part, field.value.constData(), static_cast<size_t>(field.value.size()));
        }
        // After filedata, which sets the file's own name: the name given wins.
        if (!field.fileName.isEmpty())
            curl_mime_filename(part, field.fileName.toUtf8().constData());
        if (!field.contentType.isEmpty())
            curl_mime_type(part, field.contentType.constData());
    }
    easy.set(CURLOPT_MIMEPOST, mime.get());
    Sink sink{easy.handle(), &response.body, nullptr, options_.maxReplyBytes};
    perform(easy, sink, response);
    return response;
}

} // namespace exq::net
