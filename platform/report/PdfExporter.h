#pragma once

#include "platform/report/Export.h"

class QIODevice;

namespace exq::report {

// PDF through Qt's PDF writer; author and creator from the settings, no producer name.
class PdfExporter {
public:
    explicit PdfExporter(ExportSettings settings) : settings_(std::move(settings)) {}
    // Painted page by page into a hidden file beside `path`, which takes the name when whole.
    bool write(PageSource& pages, const QString& path, const ExportProgress& progress = {});
    // The whole file into memory (the e-mail of a report, benchmarks).
    bool render(const RenderedDocument& doc, QByteArray& out, const ExportProgress& progress = {});

    // Puts author, creator and an empty producer into the document information of a PDF that
    // Qt wrote, keeping the cross-reference table right. Exposed for the tests.
    static bool rewriteInfo(QByteArray& pdf, const QString& author, const QString& creator);
    // The same while copying the PDF from `in` to `out`, a block at a time.
    static bool rewriteInfo(QIODevice& in, QIODevice& out, const QString& author, const QString& creator);

private:
    bool paint(PageSource& pages, QIODevice& device, const ExportProgress& progress);
    ExportSettings settings_;
};

} // namespace exq::report
