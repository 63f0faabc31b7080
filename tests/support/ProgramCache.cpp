/*
 * Works out, from the running program's own file, where its shared entries live and how their
 * names begin, and deletes those of other builds; nothing is created here.
 */
#include "tests/support/ProgramCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace exq::test {

ProgramCache ProgramCache::of(const QString& kind)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    ProgramCache cache;
    cache.root = program.absolutePath() + u'/' + kind + u'/' + program.fileName();
    // The closing underscore keeps times of different length apart: "900-17_" does not match an
    // entry named "900-171_...".
    cache.thisBuild =
        QString::number(program.size()) + u'-' + QString::number(program.lastModified().toMSecsSinceEpoch()) + u'_';
    return cache;
}

void ProgramCache::removeOtherBuilds() const
{
    const QDir folder(root);
    for (const QString& other : folder.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        // Names that begin with "lock" stay, whichever build made them.
        if (other.startsWith(thisBuild) || other.startsWith(u"lock"))
            continue;
        if (QFileInfo(folder.filePath(other)).isDir())
            QDir(folder.filePath(other)).removeRecursively();
        else
            QFile::remove(folder.filePath(other));
    }
}

} // namespace exq::test
