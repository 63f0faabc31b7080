/*
 * Turns form uploads and plain GETs into reads and writes of real files in a temporary folder. The
 * constructor gives the server a handler that passes each request to answer(), which splits a POST
 * into its fields with parts(), turns folder and name into a path with place(), and then writes,
 * deletes or reads the file. The lookups for tests go through the same place(), so they see the
 * files the requests left. The handler holds a pointer to this object, which must therefore
 * outlive the requests the server takes.
 */
#include "tests/support/WebFolderStandIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace exq::test {

namespace {

LocalHttpServer::Route status(int code, const QByteArray& body)
{
    LocalHttpServer::Route r;
    r.status = code;
    r.body = body;
    r.contentType = "text/plain";
    return r;
}

QByteArray parameter(const QByteArray& header, const QByteArray& name)
{
    const QByteArray key = name + "=\"";
    const qsizetype at = header.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    return header.mid(start, header.indexOf('"', start) - start);
}

} // namespace

WebFolderStandIn::WebFolderStandIn(LocalHttpServer& server, const QByteArray& page) : page_(page)
{
    server.handle([this](const LocalHttpServer::Request& request) { return answer(request); });
}

QList<WebFolderStandIn::Part> WebFolderStandIn::parts(const LocalHttpServer::Request& request)
{
    const QByteArray type = request.headers.value("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    QList<Part> result;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // The delimiter followed by "--" closes the form; after any other one a line break leads
        // to the part's headers.
        if (request.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const qsizetype headEnd = request.body.indexOf("\r\n\r\n", pos);
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, headEnd);
        // A part without its blank line or its next delimiter ends the reading; the parts already
        // complete are still returned.
        if (headEnd < 0 || next < 0)
            break;
        Part part;
        for (const QByteArray& line : request.body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                part.name = parameter(l, "name");
                part.fileName = parameter(l, "filename");
            } else if (l.toLower().startsWith("content-type:")) {
                part.contentType = l.mid(13).trimmed();
            }
        }
        // The 4 skips the blank line's CRLF CRLF, and the CRLF before the next delimiter is left
        // out of the body: with headEnd 60 and next 70 the body is the 6 bytes from 64 to 69.
        part.body = request.body.mid(headEnd + 4, next - headEnd - 4);
        result.append(part);
        pos = next + 2;
    }
    return result;
}

QString WebFolderStandIn::place(const QString& folder, const QString& name) const
{
    const QString rootPath = QDir(root_.path()).canonicalPath();
    // cleanPath resolves every "..", so the prefix test sees the final path: folder "../x" falls
    // outside and gives an empty result, "a/../b" stays inside. The slash after the root keeps a
    // sibling such as /tmp/ab from passing for /tmp/a.
    const QString joined = QDir::cleanPath(rootPath + u'/' + folder + u'/' + name);
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || !joined.startsWith(rootPath + u'/'))
        return {};
    return joined;
}

QByteArray WebFolderStandIn::stored(const QString& folder, const QString& name) const
{
    QFile f(place(folder, name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WebFolderStandIn::exists(const QString& folder, const QString& name) const
{
    const QString p = place(folder, name);
    return !p.isEmpty() && QFileInfo(p).isFile();
}

std::optional<LocalHttpServer::Route> WebFolderStandIn::answer(const LocalHttpServer::Request& request) const
{
    if (request.method == "POST" && request.target == page_) {
        // A field the form lacks stays empty, and an empty name ends in the 400 below. The fields
        // may come in any order.
        QByteArray file, name, folder, operation;
        for (const Part& p : parts(request)) {
            if (p.name == "File")
                file = p.body;
            else if (p.name == "nmArquivo")
                name = p.body;
            else if (p.name == "dsCaminho")
                folder = p.body;
            else if (p.name == "sgOperacao")
                operation = p.body;
        }
        const QString target = place(QString::fromUtf8(folder), QString::fromUtf8(name));
        if (target.isEmpty())
            return status(400, "caminho recusado");
        if (operation == "I") {
            QDir().mkpath(QFileInfo(target).path());
            QFile f(target);
            // WriteOnly truncates, so a second upload to the same place replaces the first; a
            // short write counts as a failure too.
            if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
                return status(500, "nao gravou");
            return status(200, "OK");
        }
        if (operation == "D")
            return QFile::remove(target) ? status(200, "OK") : status(404, "nao encontrado");
        return status(400, "operacao desconhecida");
    }
    if (request.method == "GET") {
        const QString path = QUrl::fromPercentEncoding(request.target);
        // "/docs/a.pdf" splits into folder "/docs" and name "a.pdf"; a path outside the root gets
        // the same 404 as a missing file.
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString target = place(path.left(slash), path.mid(slash + 1));
        QFile f(target);
        if (target.isEmpty() || !f.open(QIODevice::ReadOnly))
            return status(404, "nao encontrado");
        LocalHttpServer::Route r;
        r.body = f.readAll();
        return r;
    }
    return std::nullopt;
}

} // namespace exq::test
