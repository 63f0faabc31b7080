#pragma once

#include "platform/report/Export.h"

namespace exq::report {

// The report's texts as a one-sheet .xlsx workbook: one row per printed line, the report's
// columns as columns, numbers with a numeric format kept as numbers, a page break per page.
class XlsxExporter {
public:
    bool write(const RenderedDocument& doc, const QString& path, const ExportProgress& progress = {});
};

} // namespace exq::report
