/*
 * Gives exporters a temporary path beside the target, an owner-only file to fill there, and an
 * error that names the target, not the temporary.
 */
#include "platform/report/ExportFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exq::report {

ReportError cannotWriteError(const QString& path)
{
    return ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName()));
}

QString partFilePath(const QString& path)
{
    const QFileInfo target(path);
    // /a/b.pdf becomes /a/.b.pdf.part; sharing the folder lets the finished file take its name
    // without crossing filesystems.
    return QDir(target.absolutePath()).filePath(QStringLiteral(".%1.part").arg(target.fileName()));
}

void createOwnerOnly(const QString& part, const QString& target)
{
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.setPermissions(kExportPermissions))
        throw cannotWriteError(target);
}

} // namespace exq::report
