#include "platform/net/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// Where the body of an answer goes: memory, or a file replaced only on success. The body
// of an error status is counted but not kept, so a 404 page never becomes an installer.
struct Sink {
    CURL* curl = nullptr;
    QByteArray* memory = nullptr;
    QSaveFile* file = nullptr;
    qint64 bytes = 0;
    bool writeFailed = false;

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* sink = static_cast<Sink*>(self);
        const size_t length = size * count;
        sink->bytes += static_cast<qint64>(length);
        if (!successStatus(responseStatus(sink->curl)))
            return length;
        if (sink->memory)
            sink->memory->append(data, static_cast<qsizetype>(length));
        if (sink->file && sink->file->write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
            sink->writeFailed = true;
            return 0; // libcurl ends the transfer with CURLE_WRITE_ERROR
        }
        return length;
    }
};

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
    finish(easy, easy.perform(), response);
    response.bytes = sink.bytes;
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

void HttpClient::prepare(CurlEasy& easy, const QString& url, const QList<QByteArray>& extraHeaders) const
{
    easy.setUrl(url.toUtf8());
    easy.setTls(options_.tls);
    easy.setConnectTimeout(options_.connectTimeoutSeconds);
    easy.set(CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never downgrades: what started over https stays on https.
    const bool seguro = url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    easy.set(CURLOPT_REDIR_PROTOCOLS_STR, seguro ? "https" : "http,https");
    easy.set(CURLOPT_FOLLOWLOCATION, 1L);
    easy.set(CURLOPT_MAXREDIRS, 5L);
    easy.set(CURLOPT_TIMEOUT, static_cast<long>(options_.timeoutSeconds));
    if (options_.stallSeconds > 0) {
        easy.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        easy.set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.stallSeconds));
    }
    easy.set(CURLOPT_ACCEPT_ENCODING, ""); // whatever libcurl can decode
    QStringList lines;
    for (const QByteArray& header : defaultHeaders())
        lines << QString::fromUtf8(header);
    for (const auto& [name, value] : options_.headers)
        lines << QString::fromUtf8(name + ": " + value);
    for (const QByteArray& header : extraHeaders)
        lines << QString::fromUtf8(header);
    // The handle keeps the header list alive until it is cleaned up.
    easy.setQuote(CURLOPT_HTTPHEADER, lines);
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
    prepare(easy, url, {});
    Sink sink{easy.handle(), nullptr, &file};
    if (progress)
        easy.setProgress([&progress](qint64 done, qint64 total) { return progress(done, total); });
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
    prepare(easy, url, {});
    Sink sink{easy.handle(), &response.body, nullptr};
    perform(easy, sink, response);
    return response;
}

HttpResponse HttpClient::postJson(const QString& url, const QByteArray& json)
{
    HttpResponse response;
    CurlEasy easy;
    prepare(easy, url, {QByteArrayLiteral("Content-Type: application/json; charset=utf-8")});
    easy.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
    easy.set(CURLOPT_POSTFIELDS, json.constData());
    Sink sink{easy.handle(), &response.body, nullptr};
    perform(easy, sink, response);
    return response;
}

HttpResponse HttpClient::postMultipart(const QString& url, const QList<MultipartField>& fields)
{
    HttpResponse response;
    CurlEasy easy;
    prepare(easy, url, {});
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
    Sink sink{easy.handle(), &response.body, nullptr};
    perform(easy, sink, response);
    return response;
}

} // namespace exq::net
