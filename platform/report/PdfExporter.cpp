#include "platform/report/PdfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

namespace exq::report {

namespace {

constexpr int kResolution = 1200;

// A PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray pdfString(const QString& text)
{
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

} // namespace

bool PdfExporter::rewriteInfo(QByteArray& pdf, const QString& author, const QString& creator)
{
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype xref = pdf.lastIndexOf("\nxref");
    if (trailer < 0 || startxref < trailer || xref < 0 || xref > trailer)
        return false;
    static const QRegularExpression infoRef(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    const auto m = infoRef.match(QString::fromLatin1(pdf.mid(trailer, startxref - trailer)));
    if (!m.hasMatch())
        return false;
    const int infoObj = m.captured(1).toInt();

    // Cross-reference table: "xref", then sections "first count" with 20-byte entries.
    qsizetype pos = pdf.indexOf('\n', xref + 1) + 1;
    struct Entry {
        qsizetype at;
        qlonglong offset;
        int object;
    };
    std::vector<Entry> entries;
    while (pos < trailer) {
        const qsizetype eol = pdf.indexOf('\n', pos);
        const QList<QByteArray> head = pdf.mid(pos, eol - pos).trimmed().split(' ');
        if (head.size() != 2)
            break;
        const int first = head[0].toInt();
        const int count = head[1].toInt();
        pos = eol + 1;
        for (int i = 0; i < count; ++i, pos += 20) {
            if (pdf[pos + 17] == 'n')
                entries.push_back({pos, pdf.mid(pos, 10).toLongLong(), first + i});
        }
    }
    const auto info = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == infoObj; });
    if (info == entries.end())
        return false;
    const qsizetype objStart = qsizetype(info->offset);
    const qsizetype objEnd = pdf.indexOf("endobj", objStart);
    if (objEnd < 0)
        return false;

    QByteArray body = QByteArray::number(infoObj) + " 0 obj\n<<\n/Author " + pdfString(author) + "\n/Creator " +
                      pdfString(creator) + "\n/Producer ()\n";
    static const QRegularExpression created(QStringLiteral("/CreationDate\\s*\\([^)]*\\)"));
    const auto date = created.match(QString::fromLatin1(pdf.mid(objStart, objEnd - objStart)));
    if (date.hasMatch())
        body += date.captured(0).toLatin1() + '\n';
    body += ">>\n";
    const qsizetype delta = body.size() - (objEnd - objStart);
    pdf.replace(objStart, objEnd - objStart, body);

    for (const Entry& e : entries) {
        if (e.offset <= objStart)
            continue;
        pdf.replace(e.at + delta, 10, QByteArray::number(e.offset + delta).rightJustified(10, '0'));
    }
    const qsizetype sx = pdf.lastIndexOf("startxref");
    const qsizetype numStart = pdf.indexOf('\n', sx) + 1;
    const qsizetype numEnd = pdf.indexOf('\n', numStart);
    const qlonglong oldXref = pdf.mid(numStart, numEnd - numStart).trimmed().toLongLong();
    pdf.replace(numStart, numEnd - numStart, QByteArray::number(oldXref + delta));
    return true;
}

bool PdfExporter::render(const RenderedDocument& doc, QByteArray& out, const ExportProgress& progress)
{
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(settings_.pdfCreator);
        writer.setDocumentXmpMetadata(xmpFor(settings_.pdfAuthor, settings_.pdfCreator));
        const QSizeF first = doc.pages.empty() ? QSizeF(210, 297) : doc.pages.front().size;
        writer.setPageLayout(QPageLayout(QPageSize(first, QPageSize::Millimeter), QPageLayout::Portrait, {}));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        PagePainter pages(painter, kResolution / 25.4);
        const int total = int(doc.pages.size());
        for (int i = 0; i < total; ++i) {
            if (i > 0) {
                writer.setPageSize(QPageSize(doc.pages[size_t(i)].size, QPageSize::Millimeter));
                writer.newPage();
            }
            pages.paint(doc, i);
            if (progress && !progress(i + 1, total)) {
                painter.end();
                return false;
            }
        }
        painter.end();
    }
    buffer.close();
    if (!rewriteInfo(out, settings_.pdfAuthor, settings_.pdfCreator))
        throw ReportError(QStringLiteral("Não foi possível gravar as propriedades do arquivo PDF."));
    return true;
}

bool PdfExporter::write(const RenderedDocument& doc, const QString& path, const ExportProgress& progress)
{
    QByteArray bytes;
    if (!render(doc, bytes, progress))
        return false;
    writeWholeFile(path, bytes);
    return true;
}

} // namespace exq::report
