#pragma once

#include "platform/report/Export.h"

class QIODevice;

namespace exq::report {

// The report's texts as an RTF document: one paragraph per printed line, tab stops at the
// report's columns, a page break per page.
class RtfExporter {
public:
    explicit RtfExporter(ExportSettings settings) : settings_(std::move(settings)) {}
    bool write(PageSource& pages, const QString& path, const ExportProgress& progress = {});
    // Page by page into `out`; false when the user cancelled through `progress`.
    bool write(PageSource& pages, QIODevice& out, const ExportProgress& progress = {});

private:
    ExportSettings settings_;
};

} // namespace exq::report
