/*
 * Paints report pages into a PDF with QPdfWriter, then copies the result with the document
 * information replaced by the settings' author and creator and an empty producer. write works
 * through a part file on disk, render in memory; both use paint for the pages and rewriteInfo for
 * the copy. A false result from write or render means that painting did not start or was stopped
 * by the progress callback, while failures to open, rewrite or commit the file in write throw.
 */
#include "platform/report/PdfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace exq::report {

namespace {

// Dots per inch; divided by 25.4 it gives PagePainter about 47.24 dots per millimetre.
constexpr int kResolution = 1200;

// A PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray pdfString(const QString& text)
{
    // "A" becomes <FEFF0041>. Hexadecimal needs no escaping of brackets or backslashes, and
    // characters beyond 16 bits are already surrogate pairs in a QString, as UTF-16 wants them.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// The XMP packet Qt would write, without the writer's product name.
QByteArray xmpFor(const QString& author, const QString& creator)
{
    // Escaping keeps the XML well formed when a name holds & or <.
    auto esc = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
    return QByteArray("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                      " xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
                      "<dc:creator><rdf:Seq><rdf:li>") +
           esc(author) + "</rdf:li></rdf:Seq></dc:creator>\n<xmp:CreatorTool>" + esc(creator) +
           "</xmp:CreatorTool>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
}

// Copies bytes [from, to) of `in` to `out`, a block at a time.
bool copyRange(QIODevice& in, QIODevice& out, qint64 from, qint64 to)
{
    constexpr qint64 kBlock = 1 << 20;
    if (!in.seek(from))
        return false;
    // A range of 2.5 MiB goes in blocks of 1, 1 and 0.5 MiB, and an empty range succeeds at once.
    // An empty block while bytes are still due means that the input ended early or failed.
    for (qint64 left = to - from; left > 0;) {
        const QByteArray block = in.read(std::min(left, kBlock));
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
        left -= block.size();
    }
    return true;
}

} // namespace

bool PdfExporter::rewriteInfo(QByteArray& pdf, const QString& author, const QString& creator)
{
    QByteArray rewritten;
    {
        // The buffers work on both byte arrays, so their scope ends before the result is moved
        // into pdf. On failure pdf keeps its old content.
        QBuffer in(&pdf);
        QBuffer out(&rewritten);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || !rewriteInfo(in, out, author, creator))
            return false;
    }
    pdf = std::move(rewritten);
    return true;
}

// Replaces one object and shifts the offsets behind it by the difference in length. The structure
// is checked before the first byte is written, so a PDF that does not fit leaves `out` untouched.
// `in` must be seekable.
bool PdfExporter::rewriteInfo(QIODevice& in, QIODevice& out, const QString& author, const QString& creator)
{
    // The file ends in "startxref", the cross-reference table's offset and "%%EOF"; the table
    // ("xref", then sections "first count" with 20-byte entries) and the trailer precede it.
    const qint64 size = in.size();
    const qint64 endStart = std::max<qint64>(0, size - 1024);
    if (!in.seek(endStart))
        return false;
    const QByteArray end = in.read(size - endStart);
    const qsizetype endMark = end.lastIndexOf("startxref");
    if (endMark < 0)
        return false;
    // The 9 skips the word startxref, and simplified turns line breaks into spaces: "5120 %%EOF"
    // gives 5120. Text that is not a number gives 0, which the next test refuses.
    const qint64 xrefAt = end.mid(endMark + 9).simplified().split(' ').value(0).toLongLong();
    if (xrefAt <= 0 || xrefAt >= size || !in.seek(xrefAt))
        return false;
    // The table, trailer and end mark are held in memory, as all the offsets to correct lie there.
    QByteArray tail = in.read(size - xrefAt);
    const qsizetype trailer = tail.indexOf("trailer");
    const qsizetype startxref = tail.lastIndexOf("startxref");
    // Only a plain table is accepted; a cross-reference stream does not start with "xref".
    if (!tail.startsWith("xref") || trailer < 0 || startxref < trailer)
        return false;
    static const QRegularExpression infoRef(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    const auto m = infoRef.match(QString::fromLatin1(tail.mid(trailer, startxref - trailer)));
    if (!m.hasMatch())
        return false;
    const int infoObj = m.captured(1).toInt();

    // Steps over the "xref" line to the first section's header.
    qsizetype pos = tail.indexOf('\n') + 1;
    struct Entry {
        qsizetype at; // in `tail`
        qint64 offset;
        int object;
    };
    std::vector<Entry> entries;
    while (pos > 0 && pos < trailer) {
        const qsizetype eol = tail.indexOf('\n', pos);
        const QList<QByteArray> head = tail.mid(pos, eol - pos).trimmed().split(' ');
        if (eol < 0 || head.size() != 2)
            break;
        const int first = head[0].toInt();
        const int count = head[1].toInt();
        pos = eol + 1;
        // An entry is ten digits of offset, a space, five of generation, a space, the letter at
        // index 17 and two end bytes. Free entries, marked f, hold no file position and are left
        // out; object numbers count up from the section's first.
        for (int i = 0; i < count && pos + 20 <= trailer; ++i, pos += 20) {
            if (tail[pos + 17] == 'n')
                entries.push_back({pos, tail.mid(pos, 10).toLongLong(), first + i});
        }
    }
    const auto info = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == infoObj; });
    if (info == entries.end() || info->offset >= xrefAt)
        return false;
    const qint64 objStart = info->offset;
    if (!in.seek(objStart))
        return false;
    // The object must end within 64 KiB and before the table; otherwise the PDF is refused.
    const QByteArray old = in.read(std::min<qint64>(xrefAt - objStart, 64 * 1024));
    const qsizetype objLength = old.indexOf("endobj");
    if (objLength < 0)
        return false;

    // The new body has no "endobj": objLength stops just before the old one, and the copy resumes
    // there.
    QByteArray body = QByteArray::number(infoObj) + " 0 obj\n<<\n/Author " + pdfString(author) + "\n/Creator " +
                      pdfString(creator) + "\n/Producer ()\n";
    static const QRegularExpression created(QStringLiteral("/CreationDate\\s*\\([^)]*\\)"));
    const auto date = created.match(QString::fromLatin1(old.left(objLength)));
    // The creation date is carried over as Qt wrote it.
    if (date.hasMatch())
        body += date.captured(0).toLatin1() + '\n';
    body += ">>\n";
    // A body of 180 bytes in place of 150 gives 30, so an object at 5000 moves to 5030 and a table
    // at 90000 to 90030. A shorter body gives a negative shift.
    const qint64 delta = body.size() - objLength;

    // Objects before the information object, and that object itself, keep their offsets. The new
    // number is padded to ten digits, so the entries stay 20 bytes long and the positions found in
    // `tail` remain right.
    for (const Entry& e : entries)
        if (e.offset > objStart)
            tail.replace(e.at, 10, QByteArray::number(e.offset + delta).rightJustified(10, '0'));
    const qsizetype numStart = tail.indexOf('\n', startxref) + 1;
    const qsizetype numEnd = tail.indexOf('\n', numStart);
    if (numStart <= 0 || numEnd < 0)
        return false;
    // This may change the length of `tail`, so it comes after the edits that rely on positions in
    // it.
    tail.replace(numStart, numEnd - numStart, QByteArray::number(xrefAt + delta));

    // Order of the output: what precedes the object, the new body, the rest from the old "endobj"
    // up to the table, and the corrected tail. A failure here leaves `out` incomplete, and the
    // caller must discard it.
    return copyRange(in, out, 0, objStart) && out.write(body) == body.size() &&
           copyRange(in, out, objStart + objLength, xrefAt) && out.write(tail) == tail.size();
}

bool PdfExporter::paint(PageSource& pages, QIODevice& device, const ExportProgress& progress)
{
    QPdfWriter writer(&device);
    writer.setResolution(kResolution);
    writer.setCreator(settings_.pdfCreator);
    writer.setDocumentXmpMetadata(xmpFor(settings_.pdfAuthor, settings_.pdfCreator));
    const int total = pages.pageCount();
    // The first page's size must be known before the painter begins, as that opens page one.
    // Without pages the size is A4.
    const QSizeF first = total == 0 ? QSizeF(210, 297) : pages.page(0).size;
    // No margins, so that the painter's origin is the corner of the sheet, from which the item
    // boxes are measured.
    writer.setPageLayout(QPageLayout(QPageSize(first, QPageSize::Millimeter), QPageLayout::Portrait, {}));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    PagePainter painted(painter, kResolution / 25.4);
    for (int i = 0; i < total; ++i) {
        const RenderedPage& page = pages.page(i);
        if (i > 0) {
            // The size applies to the page that newPage starts, so it is set first.
            writer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
            writer.newPage();
        }
        painted.paint(page, total);
        if (progress && !progress(i + 1, total)) {
            painter.end();
            return false;
        }
    }
    // Ending the painter makes the writer finish the file with the table and trailer that
    // rewriteInfo looks for.
    painter.end();
    return true;
}

bool PdfExporter::render(const RenderedDocument& doc, QByteArray& out, const ExportProgress& progress)
{
    out.clear();
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    DocumentPages pages(doc);
    if (!paint(pages, buffer, progress))
        return false;
    buffer.close();
    if (!rewriteInfo(out, settings_.pdfAuthor, settings_.pdfCreator))
        throw ReportError(QStringLiteral("Não foi possível gravar as propriedades do arquivo PDF."));
    return true;
}

bool PdfExporter::write(PageSource& pages, const QString& path, const ExportProgress& progress)
{
    // Qt's writer paints into a hidden file beside the target; the copy with the document's
    // properties then takes the target's name, so that an existing file is replaced only whole.
    const QString partPath = partFilePath(path);
    // Removes the part file on success, stop and exception alike. It is declared before `part`, so
    // the file is closed by the time it is deleted.
    const struct RemovePart {
        QString path;
        ~RemovePart() { QFile::remove(path); }
    } removePart{partPath};
    QFile part(partPath);
    // The permissions are set while the file is still empty, before any report content goes in.
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate) || !part.setPermissions(kExportPermissions))
        throw cannotWriteError(path);
    if (!paint(pages, part, progress))
        return false;
    part.close();
    // Closing writes out the last buffered bytes, so the error is checked after it.
    if (part.error() != QFileDevice::NoError || !part.open(QIODevice::ReadOnly))
        throw cannotWriteError(path);
    QSaveFile file(path);
    // The mode is set on the file being written, which takes the target's name whole.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kExportPermissions))
        throw cannotWriteError(path);
    if (!rewriteInfo(part, file, settings_.pdfAuthor, settings_.pdfCreator)) {
        // The error is read before cancelWriting, which sets one of its own; it tells a failed
        // write from a PDF that could not be rewritten.
        const bool writeFailed = file.error() != QFileDevice::NoError;
        file.cancelWriting();
        if (writeFailed)
            throw cannotWriteError(path);
        throw ReportError(QStringLiteral("Não foi possível gravar as propriedades do arquivo PDF."));
    }
    // Only the commit gives the new file the target's name; the exits before it leave an existing
    // file as it was.
    if (!file.commit())
        throw cannotWriteError(path);
    return true;
}

} // namespace exq::report
