#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct sqlite3_file;

namespace exq::db {

// One file of a copy of the embedded database, read through SQLite's own handle of the database
// file (never a second descriptor: closing one would drop the process's POSIX locks on the file,
// those of its other connections too).
//
// The copy's connection holds the read lock of every file (no writer can commit meanwhile) only
// to bring the copy to that instant, not to copy the whole file: the file is first copied with no
// lock (`copy`), written to disk a few megabytes at a time, and under the lock (`bringToInstant`)
// the database file is compared with it block by block and only the blocks written since are
// written again. The lock then lasts as long as reading both files from the page cache, whatever
// the disk, and the copy's writes, and their sync (`finish`), never make a writer wait.
class SqliteSnapshotFile {
public:
    // Creates `target`, new and owner-only.
    explicit SqliteSnapshotFile(const QString& target);
    ~SqliteSnapshotFile();
    SqliteSnapshotFile(const SqliteSnapshotFile&) = delete;
    SqliteSnapshotFile& operator=(const SqliteSnapshotFile&) = delete;

    // Copies `source` as it is now, with no lock: bytes that may be in the middle of a commit.
    void copy(sqlite3_file* source);
    // Under the read lock: makes the copy byte for byte the file as it is now.
    void bringToInstant(sqlite3_file* source);
    // Syncs the copy to disk and closes it.
    void finish();

private:
    QString target_;
    int fd_ = -1;
    qint64 copied_ = 0;
    std::vector<QByteArray> buffers_;
};

} // namespace exq::db
