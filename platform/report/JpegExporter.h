#pragma once

#include "platform/report/Export.h"

#include <QStringList>

namespace exq::report {

// One JPEG image per page. A one-page report goes to the chosen name; a longer one to
// "<name>_1.jpg", "<name>_2.jpg", ... beside it.
class JpegExporter {
public:
    explicit JpegExporter(int dpi = 150, int quality = 90) : dpi_(dpi), quality_(quality) {}
    bool write(PageSource& pages, const QString& path, const ExportProgress& progress = {});
    static QStringList fileNames(const QString& path, int pageCount);
    QImage renderPage(const RenderedPage& page, int pageCount) const;

private:
    int dpi_;
    int quality_;
};

} // namespace exq::report
