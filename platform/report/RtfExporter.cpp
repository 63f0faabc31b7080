#include "platform/report/RtfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/TextRows.h"

#include <cmath>

namespace exq::report {

namespace {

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

QByteArray RtfExporter::render(const RenderedDocument& doc, const ExportProgress& progress, bool* cancelled)
{
    *cancelled = false;
    const std::vector<int> columns = textColumns(doc);
    QByteArray tabs;
    const int origin = columns.empty() ? 0 : columns.front();
    for (size_t i = 1; i < columns.size(); ++i)
        tabs += "\\tx" + QByteArray::number(qRound((columns[i] - origin) * kTwipsPerMm));

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\info{\\author " +
                     rtfText(settings_.rtfCreator) + "}}\n";
    if (!doc.pages.empty()) {
        const QSizeF s = doc.pages.front().size;
        out += "\\paperw" + QByteArray::number(qRound(s.width() * kTwipsPerMm)) + "\\paperh" +
               QByteArray::number(qRound(s.height() * kTwipsPerMm)) + "\\margl567\\margr567\\margt567\\margb567\n";
    }
    const int total = int(doc.pages.size());
    for (int p = 0; p < total; ++p) {
        if (p > 0)
            out += "\\page\n";
        for (const TextRow& row : textRows(doc.pages[size_t(p)])) {
            out += "\\pard" + tabs + "\\f0 ";
            int col = 0;
            for (const RenderedItem* item : row) {
                const int target = columnOf(columns, *item);
                for (; col < target; ++col)
                    out += "\\tab ";
                const ReportObject& o = *item->style;
                out += "{\\fs" + QByteArray::number(qRound(o.font.size * 2));
                if (o.font.bold)
                    out += "\\b";
                if (o.font.italic)
                    out += "\\i";
                out += ' ' + rtfText(doc.textOf(*item)) + '}';
            }
            out += "\\par\n";
        }
        if (progress && !progress(p + 1, total)) {
            *cancelled = true;
            return {};
        }
    }
    out += "}\n";
    return out;
}

bool RtfExporter::write(const RenderedDocument& doc, const QString& path, const ExportProgress& progress)
{
    bool cancelled = false;
    const QByteArray bytes = render(doc, progress, &cancelled);
    if (cancelled)
        return false;
    writeWholeFile(path, bytes);
    return true;
}

} // namespace exq::report
