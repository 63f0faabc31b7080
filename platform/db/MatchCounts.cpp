#include "platform/db/MatchCounts.h"

#include "platform/db/Connection.h"

#include <QMutex>
#include <QSqlDriver>

#include <sqlite3.h>
#include <sys/stat.h>

#include <optional>
#include <unordered_map>

namespace exq::db {

namespace {

// More distinct queries than this on one index start its counts afresh: typed texts are few,
// but a connection may stay open for days.
constexpr qsizetype kKeptCounts = 4096;

// Counts of this many database files at most are kept for connections to come.
constexpr std::size_t kKeptFiles = 16;

// What a database file is and how often it was written: the file itself (device, inode, last
// write) and the change counter SQLite raises in its header at every commit (the journal is a
// rollback one: see Connection::openSqlite). The same stamp read later means no commit since, by
// any connection of any process, and the same file, not a new one made at the same path.
struct FileStamp {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 modifiedNs = 0;
    quint32 commits = 0;
    bool operator==(const FileStamp&) const = default;
};

struct IndexCounts {
    qlonglong changes = -1;
    qlonglong dataVersion = -1;
    QString path;                   // the catalog's file; empty in memory
    std::optional<FileStamp> file;  // read before the first count was made
    QHash<QString, qlonglong> rows; // by FTS5 query
};

struct FileCounts {
    FileStamp stamp;
    QHash<QString, qlonglong> rows;
};

struct CountsByConnection {
    QMutex mutex;
    // A node's address stays while others come and go: each connection reads its own unlocked.
    std::unordered_map<const Connection*, QHash<QString, IndexCounts>> counts; // by index
    // What connections closed left, by the file's path and the index: a connection opened on the
    // same file starts from them while the file's stamp has not moved.
    std::unordered_map<QString, QHash<QString, FileCounts>> byFile;
};

CountsByConnection& countsBy()
{
    // Never destroyed: a connection may close while the program ends.
    static auto* byConnection = new CountsByConnection;
    return *byConnection;
}

// The driver's own SQLite handle.
sqlite3* handleOf(const Connection& connection)
{
    const QVariant handle = connection.database().driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
}

// The catalog's file, or empty for a database in memory.
QString fileOfCatalog(sqlite3* sqlite, const QString& catalog)
{
    const char* file = sqlite3_db_filename(sqlite, catalog.toUtf8().constData());
    return file ? QString::fromUtf8(file) : QString();
}

// The catalog's stamp, read through SQLite's own handle of the file (a descriptor of our own,
// once closed, would drop the locks SQLite holds on it).
std::optional<FileStamp> stampOf(sqlite3* sqlite, const QString& catalog, const QString& path)
{
    sqlite3_file* file = nullptr;
    if (path.isEmpty() ||
        sqlite3_file_control(sqlite, catalog.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return std::nullopt;
    unsigned char header[4] = {};
    struct stat status {};
    if (file->pMethods->xRead(file, header, sizeof header, 24) != SQLITE_OK ||
        ::stat(path.toLocal8Bit().constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{static_cast<qint64>(status.st_dev), static_cast<qint64>(status.st_ino),
                     static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                     (quint32(header[0]) << 24) | (quint32(header[1]) << 16) | (quint32(header[2]) << 8) | header[3]};
}

} // namespace

QHash<QString, qlonglong>& MatchCounts::of(Connection& connection, const QString& index)
{
    // The catalog's name comes from a declared table's name, never from input.
    const qsizetype dot = index.indexOf(u'.');
    const QString catalog = dot < 0 ? QStringLiteral("main") : index.left(dot);
    const qlonglong changes = connection.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    const qlonglong dataVersion = connection.scalar(QStringLiteral("PRAGMA %1.data_version").arg(catalog)).toLongLong();
    CountsByConnection& by = countsBy();
    QHash<QString, IndexCounts>* ofConnection = nullptr;
    {
        const QMutexLocker lock(&by.mutex);
        ofConnection = &by.counts[&connection];
    }
    IndexCounts& counts = (*ofConnection)[index];
    if (connection.transactionDepth() > 0) {
        counts = {}; // matches no later stamp: nothing counted now outlives the call
    } else if (counts.changes != changes || counts.dataVersion != dataVersion || counts.rows.size() >= kKeptCounts) {
        sqlite3* sqlite = handleOf(connection);
        const QString path = sqlite ? fileOfCatalog(sqlite, catalog) : QString();
        counts = {changes, dataVersion, path, stampOf(sqlite, catalog, path), {}};
        if (counts.file) {
            const QMutexLocker lock(&by.mutex);
            const auto left = by.byFile.find(path);
            if (left != by.byFile.end()) {
                const auto found = left->second.constFind(index);
                if (found != left->second.cend() && found->stamp == *counts.file)
                    counts.rows = found->rows;
            }
        }
    }
    return counts.rows;
}

void MatchCounts::forget(const Connection* connection)
{
    CountsByConnection& by = countsBy();
    const QMutexLocker lock(&by.mutex);
    const auto mine = by.counts.find(connection);
    if (mine == by.counts.end())
        return;
    // Counts kept by the stamp read before any of them was made: a commit since, here or
    // elsewhere, moves the file's stamp and leaves them unused.
    for (auto it = mine->second.cbegin(); it != mine->second.cend(); ++it) {
        if (!it->file || it->rows.isEmpty())
            continue;
        if (by.byFile.size() >= kKeptFiles && by.byFile.find(it->path) == by.byFile.end())
            by.byFile.erase(by.byFile.begin());
        by.byFile[it->path][it.key()] = {*it->file, it->rows};
    }
    by.counts.erase(mine);
}

} // namespace exq::db
