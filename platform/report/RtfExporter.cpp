/*
 * Writes the texts of rendered pages as RTF, one paragraph per text row. The path overload opens
 * the file and hands it to the device overload, which walks the pages in order and escapes text
 * through rtfText. Column positions become shared tab stops, so an item reaches its column by
 * counting tabs. A cancelled or failed export leaves the target path as it was.
 */
#include "platform/report/RtfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/TextRows.h"

#include <QSaveFile>
#include <cmath>

namespace exq::report {

namespace {

// 1440 twips per inch over 25.4 mm; 10 mm gives 567, the margin written below.
constexpr double kTwipsPerMm = 56.6929;

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0xA0 && u <= 0xFF) {
            // Latin-1 letters as code-page bytes: every RTF reader takes these.
            out += "\\'" + QByteArray::number(u, 16);
        } else if (u >= 0x20) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

bool RtfExporter::write(PageSource& pages, QIODevice& file, const ExportProgress& progress)
{
    const std::vector<int> columns = pages.textColumns();
    QByteArray tabs;
    // Stops count from the first column: columns 10 and 60 give one stop at 50 mm, 2835 twips.
    const int origin = columns.empty() ? 0 : columns.front();
    for (size_t i = 1; i < columns.size(); ++i)
        tabs += "\\tx" + QByteArray::number(qRound((columns[i] - origin) * kTwipsPerMm));

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\info{\\author " +
                     rtfText(settings_.rtfCreator) + "}}\n";
    const int total = pages.pageCount();
    if (total > 0) {
        const QSizeF s = pages.page(0).size;
        out += "\\paperw" + QByteArray::number(qRound(s.width() * kTwipsPerMm)) + "\\paperh" +
               QByteArray::number(qRound(s.height() * kTwipsPerMm)) + "\\margl567\\margr567\\margt567\\margb567\n";
    }
    for (int p = 0; p < total; ++p) {
        if (p > 0)
            out += "\\page\n";
        for (const TextRow& row : textRows(pages.page(p))) {
            out += "\\pard" + tabs + "\\f0 ";
            int col = 0;
            for (const RenderedItem* item : row) {
                const int target = columnOf(columns, *item);
                // col carries over within the row; an item at or before the current column gets no
                // tab and follows the previous text directly.
                for (; col < target; ++col)
                    out += "\\tab ";
                const ReportObject& o = *item->style;
                out += "{\\fs" + QByteArray::number(qRound(o.font.size * 2));
                if (o.font.bold)
                    out += "\\b";
                if (o.font.italic)
                    out += "\\i";
                out += ' ' + rtfText(pages.textOf(*item)) + '}';
            }
            out += "\\par\n";
        }
        // Each page goes to the file as it is written: the document never sits whole in memory.
        file.write(out);
        out.clear();
        // Cancelling leaves the RTF without its closing brace, so the caller has to discard the
        // output.
        if (progress && !progress(p + 1, total))
            return false;
    }
    out += "}\n";
    file.write(out);
    return true;
}

bool RtfExporter::write(PageSource& pages, const QString& path, const ExportProgress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kExportPermissions))
        throw cannotWriteError(path);
    if (!write(pages, file, progress)) {
        file.cancelWriting();
        return false;
    }
    // Puts the finished file in place of the target, and fails too if an earlier write did.
    if (!file.commit())
        throw cannotWriteError(path);
    return true;
}

} // namespace exq::report
