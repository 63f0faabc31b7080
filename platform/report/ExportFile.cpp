#include "platform/report/ExportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace exq::report {

ReportError cannotWriteError(const QString& path)
{
    return ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName()));
}

QString partFilePath(const QString& path)
{
    const QFileInfo target(path);
    return QDir(target.absolutePath()).filePath(QStringLiteral(".%1.part").arg(target.fileName()));
}

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw cannotWriteError(path);
}

} // namespace exq::report
