#pragma once

#include "platform/report/PageStream.h"

#include <QString>
#include <functional>

namespace exq::report {

// Document metadata of the exports. Left as the reports have always written them; a screen
// may give others. No product name goes into an exported file.
struct ExportSettings {
    QString pdfAuthor = QStringLiteral("ZPK");
    QString pdfCreator = QStringLiteral("Administrativo");
    QString rtfCreator = QStringLiteral("Administrativo");
    // A PDF, once written, is opened in the desktop's viewer.
    bool openAfterExport = false;
};

// Opens a written file in the desktop's program for it; false when it could not. Tests put
// their own in place of the desktop's.
using DesktopOpener = std::function<bool(const QString& path)>;
void setDesktopOpener(DesktopOpener opener); // empty: the desktop's again
const DesktopOpener& desktopOpener();

// Called after each page; returning false cancels the export (nothing is written).
using ExportProgress = std::function<bool(int done, int total)>;

enum class ExportFormat { Pdf, Rtf, Xlsx, Jpeg };

// Writes the pages to `path` in the format, reading them in order, one at a time. Throws
// ReportError with a message for the user when the file cannot be written; returns false when
// the user cancelled through `progress`. The file appears whole or not at all: an existing
// file is replaced only on success. A PDF written with openAfterExport goes to the desktop
// opener.
bool exportPages(ExportFormat format, PageSource& pages, const QString& path, const ExportSettings& settings,
                 const ExportProgress& progress = {});
// The same for a document already prepared (the preview's pages).
bool exportDocument(ExportFormat format, const RenderedDocument& doc, const QString& path,
                    const ExportSettings& settings, const ExportProgress& progress = {});

QString exportSuffix(ExportFormat format);     // "pdf", "rtf", "xlsx", "jpg"
QString exportFilterText(ExportFormat format); // the file dialog's filter
QString exportMenuText(ExportFormat format);   // the preview's export menu entry

} // namespace exq::report
