#include "platform/report/Export.h"

#include "platform/report/JpegExporter.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/XlsxExporter.h"

namespace exq::report {

bool exportDocument(ExportFormat format, const RenderedDocument& doc, const QString& path,
                    const ExportSettings& settings, const ExportProgress& progress)
{
    switch (format) {
    case ExportFormat::Pdf:
        return PdfExporter(settings).write(doc, path, progress);
    case ExportFormat::Rtf:
        return RtfExporter(settings).write(doc, path, progress);
    case ExportFormat::Xlsx:
        return XlsxExporter().write(doc, path, progress);
    case ExportFormat::Jpeg:
        return JpegExporter().write(doc, path, progress);
    }
    return false;
}

QString exportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Jpeg:
        return QStringLiteral("jpg");
    }
    return {};
}

QString exportFilterText(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("Arquivo PDF (*.pdf)");
    case ExportFormat::Rtf:
        return QStringLiteral("Documento RTF (*.rtf)");
    case ExportFormat::Xlsx:
        return QStringLiteral("Planilha Excel (*.xlsx)");
    case ExportFormat::Jpeg:
        return QStringLiteral("Imagem JPEG (*.jpg)");
    }
    return {};
}

QString exportMenuText(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("Arquivo PDF...");
    case ExportFormat::Rtf:
        return QStringLiteral("Documento RTF...");
    case ExportFormat::Xlsx:
        return QStringLiteral("Planilha Excel (XLSX)...");
    case ExportFormat::Jpeg:
        return QStringLiteral("Imagem JPEG...");
    }
    return {};
}

} // namespace exq::report
