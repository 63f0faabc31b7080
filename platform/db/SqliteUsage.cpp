/*
 * Ties an flock on a small file beside the database to the life of an object. Both ways in open
 * that file afresh, try the lock once without waiting and hand the descriptor to the new object,
 * whose destructor closes it. They differ in the lock asked for and in the answer when it is
 * refused: an exception for a share, null for sole use.
 */
#include "platform/db/SqliteUsage.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace exq::db {

namespace {

int openLockFile(const QString& mainFile)
{
    const QByteArray path = QFile::encodeName(SqliteUsage::lockFile(mainFile));
    // Each call opens the file anew because flock belongs to the open, not to the process: two
    // holders within one process exclude each other as two programs would.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw DbError(QStringLiteral("Não foi possível abrir o arquivo de uso do banco de dados %1: %2")
                          .arg(SqliteUsage::lockFile(mainFile), QString::fromLocal8Bit(std::strerror(errno))));
    return descriptor;
}

// Takes the lock without waiting; false when another holder keeps it from being taken.
bool take(int descriptor, int operation)
{
    int result;
    do
        result = ::flock(descriptor, operation | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // Only an interrupted call is repeated; a lock held elsewhere and every other failure give
    // false.
    return result == 0;
}

} // namespace

SqliteUsage::~SqliteUsage()
{
    ::close(descriptor_); // ends the lock
}

QString SqliteUsage::lockFile(const QString& mainFile)
{
    return mainFile + QStringLiteral(".em-uso");
}

std::unique_ptr<SqliteUsage> SqliteUsage::share(const QString& mainFile)
{
    const int descriptor = openLockFile(mainFile);
    if (!take(descriptor, LOCK_SH)) {
        ::close(descriptor);
        throw DbError(QStringLiteral("O banco de dados %1 está sendo restaurado de uma cópia. Aguarde o fim da "
                                     "restauração e tente de novo.")
                          .arg(mainFile));
    }
    return std::unique_ptr<SqliteUsage>(new SqliteUsage(descriptor));
}

std::unique_ptr<SqliteUsage> SqliteUsage::alone(const QString& mainFile)
{
    const int descriptor = openLockFile(mainFile);
    if (!take(descriptor, LOCK_EX)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<SqliteUsage>(new SqliteUsage(descriptor));
}

} // namespace exq::db
