#pragma once

#include "platform/report/Export.h"

namespace exq::report {

// The report's texts as an RTF document: one paragraph per printed line, tab stops at the
// report's columns, a page break per page.
class RtfExporter {
public:
    explicit RtfExporter(ExportSettings settings) : settings_(std::move(settings)) {}
    bool write(const RenderedDocument& doc, const QString& path, const ExportProgress& progress = {});
    QByteArray render(const RenderedDocument& doc, const ExportProgress& progress, bool* cancelled);

private:
    ExportSettings settings_;
};

} // namespace exq::report
