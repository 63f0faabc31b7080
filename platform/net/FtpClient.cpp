/*
 * Uploads or deletes one file on an FTP server through libcurl. Both operations first reduce the
 * remote name to a base name, then build a fresh handle, let the shared preparation step set
 * address, login and TLS, add their own options and run it. The resulting libcurl code is mapped
 * to the step that failed. The client keeps nothing between calls except its endpoint, so the
 * endpoint's host must already be in a form that fits into a URL.
 */
#include "platform/net/FtpClient.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace exq::net {

bool FtpEndpoint::setAddress(const QString& address)
{
    // An IPv6 address needs its brackets, since the second alternative excludes colons: "::1" is
    // rejected, while "[::1]:2121" gives host "[::1]" and port 2121.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\[[0-9A-Fa-f:.]+\]|[^\s:/\[\]@]+)(?::(\d{1,5}))?\s*$)"));
    const QRegularExpressionMatch m = form.match(address);
    if (!m.hasMatch())
        return false;
    int newPort = 21;
    if (m.hasCaptured(2)) {
        // Five digits can still exceed the port range: "host:99999" matches the pattern and is
        // rejected here.
        newPort = m.captured(2).toInt();
        if (newPort < 1 || newPort > 65535)
            return false;
    }
    // Both members are written only after every check, so a rejected address leaves the endpoint
    // as it was. The brackets stay in the host because prepare() puts ":port" straight after it.
    host = m.captured(1);
    port = newPort;
    return true;
}

FtpClient::FtpClient(FtpEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

QByteArray FtpClient::folderPath(const QString& folder)
{
    QByteArray path;
    // A leading %2F makes libcurl send the folder as an absolute path in its one CWD.
    if (folder.startsWith(QLatin1Char('/')))
        path += "%2F";
    // Empty segments vanish: "/a//b" becomes "%2Fa/b/", and an empty folder gives an empty path,
    // which means the login folder.
    const QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += '/';
        path += encodePathSegment(segments.at(i));
    }
    if (!segments.isEmpty())
        path += '/';
    return path;
}

QString FtpClient::baseName(const QString& name)
{
    QString base = name;
    // Either kind of slash ends the folder part, so "C:\docs\a.txt" gives "a.txt" and "docs/"
    // leaves nothing.
    const qsizetype cut = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        base = base.mid(cut + 1);
    // remove() puts the name unencoded into a command line, where a line break would end the
    // command early.
    for (const QChar c : base)
        if (c.category() == QChar::Other_Control)
            return {};
    if (base.trimmed().isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    return base;
}

void FtpClient::prepare(CurlEasy& easy, const QByteArray& path) const
{
    QByteArray url = "ftp://" + endpoint_.host.toUtf8() + ':' + QByteArray::number(endpoint_.port) + '/' + path;
    easy.setUrl(url);
    easy.setCredentials(endpoint_.user, endpoint_.password);
    easy.setTls(endpoint_.tlsSettings);
    easy.setConnectTimeout(endpoint_.connectTimeoutSeconds);
    // curl_easy_setopt is variadic and reads a long here, so the enum values need the cast.
    easy.set(CURLOPT_USE_SSL,
             static_cast<long>(endpoint_.tls == FtpEndpoint::Tls::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    easy.set(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // A missing folder is not created; the refused CWD comes back as a Folder failure.
    easy.set(CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    // Idle control connections of a slow server must not hang the window forever.
    easy.set(CURLOPT_FTP_RESPONSE_TIMEOUT, 120L);
    // "*" tells libcurl that a refusal of this command is not an error.
    easy.setQuote(CURLOPT_QUOTE, {QStringLiteral("*OPTS UTF8 ON")});
}

FtpResult FtpClient::classify(const CurlResult& result)
{
    if (result.ok())
        return {};
    switch (result.code) {
    case CURLE_REMOTE_ACCESS_DENIED: // the CWD into the folder was refused
        return {FtpResult::Step::Folder, result.text};
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_ABORTED_BY_CALLBACK:
        return {FtpResult::Step::Transfer, result.text};
    // Name lookup, TLS negotiation and login failures end up here.
    default:
        return {FtpResult::Step::Connect, result.text};
    }
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

size_t readFromFile(char* buffer, size_t size, size_t count, void* stream)
{
    return std::fread(buffer, size, count, static_cast<std::FILE*>(stream));
}

} // namespace

FtpResult FtpClient::upload(const QString& folder, const QString& localFile, const QString& remoteName,
                            const Progress& progress)
{
    const QString name = baseName(remoteName);
    if (name.isEmpty())
        return {FtpResult::Step::Transfer, QStringLiteral("nome de arquivo inválido: \"%1\"").arg(remoteName)};
    // Declared before the handle, so the file is closed only after the handle that holds its raw
    // pointer is gone.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(QFile::encodeName(localFile).constData(), "rb"));
    if (!file)
        return {FtpResult::Step::Transfer,
                QStringLiteral("não foi possível abrir o arquivo local \"%1\"").arg(localFile)};
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);

    CurlEasy easy;
    prepare(easy, folderPath(folder) + encodePathSegment(name));
    easy.set(CURLOPT_UPLOAD, 1L);
    easy.set(CURLOPT_READFUNCTION, &readFromFile);
    easy.set(CURLOPT_READDATA, file.get());
    // ftell gives -1 on failure; libcurl is then left without a declared size, and progress
    // receives -1 as the total.
    if (size >= 0)
        easy.set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    easy.set(CURLOPT_APPEND, 0L);
    if (progress)
        easy.setProgress([progress, size](qint64 sent, qint64) { return progress(sent, size); });
    return classify(easy.perform());
}

FtpResult FtpClient::remove(const QString& folder, const QString& remoteName)
{
    const QString name = baseName(remoteName);
    if (name.isEmpty())
        return {FtpResult::Step::Transfer, QStringLiteral("nome de arquivo inválido: \"%1\"").arg(remoteName)};
    CurlEasy easy;
    // Only the CWD into the folder and the DELE after it: no listing, no transfer.
    prepare(easy, folderPath(folder));
    // Without this, a URL ending in a slash would make libcurl list the folder.
    easy.set(CURLOPT_NOBODY, 1L);
    // There is no "*" prefix, so a refused DELE yields CURLE_QUOTE_ERROR, which classify() reports
    // as a Transfer failure.
    easy.setQuote(CURLOPT_POSTQUOTE, {QStringLiteral("DELE ") + name});
    return classify(easy.perform());
}

} // namespace exq::net
