/*
 * Finds run-time files by trying a short list of places in order: candidates builds the list and
 * find walks it.
 */
#include "platform/app/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace exq {

// The installed data folder relative to the installed program (GNU install directories:
// "../share/exequorio"), set by the build.
#ifndef EXQ_DATA_FROM_PROGRAM
#define EXQ_DATA_FROM_PROGRAM "../share/exequorio"
#endif

QStringList ProgramFiles::candidates(const QString& name, const QString& programFolder)
{
    const QDir program(programFolder);
    // cleanPath resolves the ".." in the text alone: the program folder /opt/x/bin with a build
    // value of ../share/y gives /opt/x/share/y/ and the name.
    return {QDir::cleanPath(program.filePath(name)),
            QDir::cleanPath(program.filePath(QStringLiteral(EXQ_DATA_FROM_PROGRAM "/") + name))};
}

QString ProgramFiles::find(const QString& name, const QString& programFolder)
{
    const QStringList places = candidates(name, programFolder);
    for (const QString& place : places) {
        if (QFileInfo::exists(place))
            return place;
    }
    // The list is never empty, so the caller gets a path even when nothing exists there.
    return places.constFirst();
}

QString ProgramFiles::find(const QString& name)
{
    return find(name, QCoreApplication::applicationDirPath());
}

QString ProgramFiles::reportTemplates()
{
    return find(QStringLiteral("Relatorios"));
}

} // namespace exq
