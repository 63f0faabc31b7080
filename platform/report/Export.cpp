/*
 * Turns a format choice into a call to the matching exporter, and into the suffix, filter and menu
 * text shown for it. exportDocument wraps a prepared document as a page source and then joins the
 * path of exportPages, whose switch builds an exporter for the one call. The desktop opener is
 * state shared by the whole process, and it is consulted only after a PDF has been written.
 */
#include "platform/report/Export.h"

#include "platform/report/JpegExporter.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/ReportError.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/XlsxExporter.h"

#include <QDesktopServices>
#include <QUrl>

namespace exq::report {

namespace {

// What the user sees of each format, kept together so that a new format is one entry.
struct FormatTexts {
    const char* suffix; // of the file name
    const char* filter; // the file dialog's filter
    const char* menu;   // the preview's export menu entry
};

FormatTexts textsOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return {"pdf", "Arquivo PDF (*.pdf)", "Arquivo PDF..."};
    case ExportFormat::Rtf:
        return {"rtf", "Documento RTF (*.rtf)", "Documento RTF..."};
    case ExportFormat::Xlsx:
        return {"xlsx", "Planilha Excel (*.xlsx)", "Planilha Excel (XLSX)..."};
    case ExportFormat::Jpeg:
        return {"jpg", "Imagem JPEG (*.jpg)", "Imagem JPEG..."};
    }
    // Reached only by a value outside the enumerators; empty literals give the callers empty
    // strings for it.
    return {"", "", ""};
}

DesktopOpener& installedOpener()
{
    // Built on first use and empty until setDesktopOpener fills it, which desktopOpener takes as a
    // request for the desktop's own.
    static DesktopOpener opener;
    return opener;
}

} // namespace

void setDesktopOpener(DesktopOpener opener)
{
    installedOpener() = std::move(opener);
}

const DesktopOpener& desktopOpener()
{
    static const DesktopOpener desktop = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return installedOpener() ? installedOpener() : desktop;
}

bool exportPages(ExportFormat format, PageSource& pages, const QString& path, const ExportSettings& settings,
                 const ExportProgress& progress)
{
    switch (format) {
    case ExportFormat::Pdf: {
        // A cancelled write leaves here, before the opener could be handed a file that was not
        // written.
        if (!PdfExporter(settings).write(pages, path, progress))
            return false;
        // The file is already in place by now, so a failed opening is reported by itself and the
        // export is not undone.
        if (settings.openAfterExport && !desktopOpener()(path))
            throw ReportError(QStringLiteral("O arquivo %1 foi gravado, mas não foi possível abri-lo.").arg(path));
        return true;
    }
    case ExportFormat::Rtf:
        return RtfExporter(settings).write(pages, path, progress);
    case ExportFormat::Xlsx:
        return XlsxExporter().write(pages, path, progress);
    case ExportFormat::Jpeg:
        return JpegExporter().write(pages, path, progress);
    }
    return false;
}

bool exportDocument(ExportFormat format, const RenderedDocument& doc, const QString& path,
                    const ExportSettings& settings, const ExportProgress& progress)
{
    DocumentPages pages(doc);
    return exportPages(format, pages, path, settings, progress);
}

QString exportSuffix(ExportFormat format)
{
    return QString::fromUtf8(textsOf(format).suffix);
}

QString exportFilterText(ExportFormat format)
{
    return QString::fromUtf8(textsOf(format).filter);
}

QString exportMenuText(ExportFormat format)
{
    return QString::fromUtf8(textsOf(format).menu);
}

} // namespace exq::report
