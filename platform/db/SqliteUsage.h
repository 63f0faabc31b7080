#pragma once

#include <QString>
#include <memory>

namespace exq::db {

// Who has an embedded database open. Every connection to the database's files holds a shared
// lock on a small file beside them ("<main file>.em-uso") while it is open; replacing the files
// (restoring a copy) takes the lock alone, so it never happens under a running instance, and an
// instance that starts meanwhile is told to wait. The lock is the system's (flock): it ends with
// its holder, also when the process is killed.
class SqliteUsage {
public:
    ~SqliteUsage();
    SqliteUsage(const SqliteUsage&) = delete;
    SqliteUsage& operator=(const SqliteUsage&) = delete;

    // A connection's share of the database; throws DbError while the files are being replaced.
    static std::unique_ptr<SqliteUsage> share(const QString& mainFile);
    // The database alone; null while any instance (this process's other connections included)
    // has it open.
    static std::unique_ptr<SqliteUsage> alone(const QString& mainFile);

    static QString lockFile(const QString& mainFile);

private:
    explicit SqliteUsage(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

} // namespace exq::db
