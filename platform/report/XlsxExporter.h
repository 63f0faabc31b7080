#pragma once

#include "platform/report/Export.h"

namespace exq::report {

// The report's texts as a one-sheet .xlsx workbook: one row per printed line, the report's
// columns as columns, numbers with a numeric format kept as numbers, a page break per page.
// Rows go to the workbook's temporary file as they are written (texts inline), so that memory
// does not grow with the rows.
class XlsxExporter {
public:
    bool write(PageSource& pages, const QString& path, const ExportProgress& progress = {});
};

} // namespace exq::report
