/*
 * Renders each report page to its own JPEG and lets the images take their final names only once
 * all of them are written. write gets the target names from fileNames, paints every page with
 * renderPage into a part file, and renames the parts in a second pass. A failed write or a
 * cancelled export removes the parts.
 */
#include "platform/report/JpegExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <cstdio>

namespace exq::report {

QStringList JpegExporter::fileNames(const QString& path, int pageCount)
{
    if (pageCount <= 1)
        return {path};
    const QFileInfo info(path);
    QString base = info.completeBaseName();
    // A name without an extension gets jpg. Dots inside the name are kept: "a.b.jpg" with two
    // pages gives "a.b_1.jpg" and "a.b_2.jpg".
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    QStringList names;
    for (int i = 1; i <= pageCount; ++i)
        names << info.dir().filePath(QStringLiteral("%1_%2.%3").arg(base).arg(i).arg(suffix));
    return names;
}

QImage JpegExporter::renderPage(const RenderedPage& page, int pageCount) const
{
    // Pixels per millimetre: 150 dpi gives about 5.906, so a 210 x 297 mm page becomes 1240 x 1754
    // pixels.
    const double dpmm = dpi_ / 25.4;
    const QSizeF mm = page.size;
    QImage image(qRound(mm.width() * dpmm), qRound(mm.height() * dpmm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpmm * 1000));
    image.setDotsPerMeterY(qRound(dpmm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter(painter, dpmm).paint(page, pageCount);
    return image;
}

bool JpegExporter::write(PageSource& pages, const QString& path, const ExportProgress& progress)
{
    const int total = pages.pageCount();
    const QStringList names = fileNames(path, total);
    QStringList parts;
    auto discard = [&] {
        for (const QString& p : parts)
            QFile::remove(p);
    };
    for (int i = 0; i < total; ++i) {
        const QString part = partFilePath(names[i]);
        // Listed before the file is created, so that discard also covers a failure inside
        // createOwnerOnly.
        parts << part;
        try {
            createOwnerOnly(part, names[i]);
        } catch (...) {
            discard();
            throw;
        }
        QImageWriter writer(part, "jpeg");
        writer.setQuality(quality_);
        if (!writer.write(renderPage(pages.page(i), total))) {
            discard();
            throw cannotWriteError(names[i]);
        }
        // Progress counts from 1. A false answer cancels the export, which then returns false
        // instead of throwing.
        if (progress && !progress(i + 1, total)) {
            discard();
            return false;
        }
    }
    // Every page is written: only now do the images take their names.
    for (int i = 0; i < total; ++i) {
        if (std::rename(QFile::encodeName(parts[i]).constData(), QFile::encodeName(names[i]).constData()) != 0) {
            discard();
            throw cannotWriteError(names[i]);
        }
    }
    return true;
}

} // namespace exq::report
