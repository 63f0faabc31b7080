/*
 * Wraps a libcurl easy handle, turning its failures into messages for the user, and adds two
 * helpers for addresses. The constructor sets defaults that hold for every transfer, the setters
 * add to or replace them, and perform() runs the transfer with what has been set. Options stay on
 * the handle from one perform() to the next, so the memory libcurl only points to (the error
 * buffer, the command lists, the object given to the progress callback) must live as long as the
 * handle.
 */
#include "platform/net/Curl.h"

#include <memory>
#include <mutex>

namespace exq::net {

namespace {

void globalInit()
{
    static std::once_flag once;
    // Runs once per process, before the first handle is made; threads that construct at the same
    // time wait for it to end.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Overwrites a buffer that held a secret before it is released.
void wipe(QByteArray& secret)
{
    // The zeros go in before the memory is released. The buffer must be the only owner of its
    // bytes: filling a shared QByteArray detaches it and leaves the original bytes untouched.
    secret.fill('\0');
    secret.clear();
}

QString summary(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("servidor não encontrado");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("não foi possível conectar ao servidor");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("o servidor não respondeu a tempo");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("usuário ou senha recusados pelo servidor");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor não oferece conexão segura (TLS)");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("o certificado do servidor não é confiável");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("falha ao estabelecer a conexão segura");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("acesso negado pelo servidor");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("arquivo não encontrado no servidor");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("o servidor recusou o envio do arquivo");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("o servidor recusou o comando");
    case CURLE_READ_ERROR:
        return QStringLiteral("não foi possível ler o arquivo local");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("não foi possível gravar o arquivo local");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("transferência interrompida");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("endereço inválido");
    default:
        // Codes with no text of their own end here; the detail that describe() adds in parentheses
        // tells them apart.
        return QStringLiteral("falha de comunicação");
    }
}

} // namespace

CurlEasy::CurlEasy()
{
    globalInit();
    curl_ = curl_easy_init();
    if (!curl_)
        throw NetError(QStringLiteral("Não foi possível iniciar o cliente de rede."));
    // libcurl keeps this address and writes to it during later calls.
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Keeps libcurl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate name the host being contacted, besides being issued by a known
    // authority.
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    // This is the lowest version accepted; a newer one can still be negotiated.
    curl_easy_setopt(curl_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
}

CurlEasy::~CurlEasy()
{
    // The handle goes first because its options still point to the lists freed below.
    curl_easy_cleanup(curl_);
    for (curl_slist* list : lists_)
        curl_slist_free_all(list);
}

void CurlEasy::setUrl(const QByteArray& url)
{
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
}

void CurlEasy::setCredentials(const QString& user, const QString& password)
{
    // libcurl keeps its own copies; ours are wiped at once.
    QByteArray u = user.toUtf8();
    QByteArray p = password.toUtf8();
    curl_easy_setopt(curl_, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, p.constData());
    wipe(p);
}

void CurlEasy::setTls(const TlsSettings& tls)
{
    // Each empty setting is skipped, leaving what the handle already has: with no CA file,
    // libcurl's default authorities apply.
    if (!tls.caFile.isEmpty())
        curl_easy_setopt(curl_, CURLOPT_CAINFO, tls.caFile.toLocal8Bit().constData());
    if (!tls.clientCertificatePem.isEmpty()) {
        // The cast is needed because curl_blob takes a non-const pointer. With the copy flag
        // libcurl duplicates the bytes, so `tls` need not outlive this call.
        curl_blob cert{const_cast<char*>(tls.clientCertificatePem.constData()),
                       static_cast<size_t>(tls.clientCertificatePem.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl_, CURLOPT_SSLCERT_BLOB, &cert);
        curl_easy_setopt(curl_, CURLOPT_SSLCERTTYPE, "PEM");
    }
    if (!tls.clientKeyPem.isEmpty()) {
        curl_blob key{const_cast<char*>(tls.clientKeyPem.constData()), static_cast<size_t>(tls.clientKeyPem.size()),
                      CURL_BLOB_COPY};
        curl_easy_setopt(curl_, CURLOPT_SSLKEY_BLOB, &key);
        curl_easy_setopt(curl_, CURLOPT_SSLKEYTYPE, "PEM");
    }
    if (!tls.clientKeyPassword.isEmpty()) // libcurl keeps its own copy
        curl_easy_setopt(curl_, CURLOPT_KEYPASSWD, tls.clientKeyPassword.constData());
}

void CurlEasy::setConnectTimeout(int seconds)
{
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
}

void CurlEasy::setProgress(std::function<bool(qint64, qint64)> progress)
{
    progress_ = std::move(progress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlEasy::onProgress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    // An empty function turns progress off, so onProgress, which calls it without a check, is not
    // reached.
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, progress_ ? 0L : 1L);
}

int CurlEasy::onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* easy = static_cast<CurlEasy*>(self);
    // Either upload counter marks an upload, since the total may be unknown: ultotal 0 with ulnow
    // 4096 reports 4096 done of 0.
    const bool upload = ultotal > 0 || ulnow > 0;
    const qint64 done = upload ? ulnow : dlnow;
    const qint64 total = upload ? ultotal : dltotal;
    // A non-zero answer makes libcurl abort, and perform() then returns CURLE_ABORTED_BY_CALLBACK.
    return easy->progress_(done, total) ? 0 : 1;
}

void CurlEasy::setQuote(CURLoption option, const QStringList& commands)
{
    curl_slist* list = nullptr;
    // The append copies the text, so the temporary may go. No commands leave the list null, which
    // clears the option.
    for (const QString& command : commands)
        list = curl_slist_append(list, command.toUtf8().constData());
    // libcurl does not copy the list, so it is kept until the destructor, even after a later call
    // replaces it.
    lists_.append(list);
    curl_easy_setopt(curl_, option, list);
}

CurlResult CurlEasy::perform()
{
    // Cleared so that a failure for which libcurl writes no detail does not show the message of an
    // earlier transfer.
    errorBuffer_[0] = '\0';
    const CURLcode code = curl_easy_perform(curl_);
    if (code == CURLE_OK)
        return {};
    return {code, describe(code, errorBuffer_)};
}

QString CurlEasy::describe(CURLcode code, const char* detail)
{
    QString text = summary(code);
    // With no detail, libcurl's general text for the code is used: a timeout reads "o servidor não
    // respondeu a tempo (Timeout was reached)".
    QString extra = QString::fromUtf8(detail && *detail ? detail : curl_easy_strerror(code)).trimmed();
    if (!extra.isEmpty())
        text += QStringLiteral(" (") + extra + QLatin1Char(')');
    return text;
}

QByteArray encodePathSegment(const QString& segment)
{
    // Slashes are encoded too, so this takes one segment and not a whole path: "a/b c" becomes
    // "a%2Fb%20c".
    return segment.toUtf8().toPercentEncoding();
}

std::optional<UrlOrigin> urlOrigin(const QString& url)
{
    struct UrlFree {
        void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
    };
    const std::unique_ptr<CURLU, UrlFree> handle(curl_url());
    // No scheme is guessed: an address without one is not read.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK)
        return std::nullopt;
    const auto part = [&handle](CURLUPart which) -> std::optional<QString> {
        char* text = nullptr;
        if (curl_url_get(handle.get(), which, &text, 0) != CURLUE_OK || !text)
            return std::nullopt;
        // Copied before the release below, as the text is libcurl's own allocation.
        const QString value = QString::fromUtf8(text);
        curl_free(text);
        return value;
    };
    const std::optional<QString> scheme = part(CURLUPART_SCHEME);
    const std::optional<QString> host = part(CURLUPART_HOST);
    if (!scheme || !host || host->isEmpty())
        return std::nullopt;
    return UrlOrigin{scheme->toLower(), host->toLower()};
}

} // namespace exq::net
