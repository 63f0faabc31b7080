#pragma once

#include <QString>

struct sqlite3;
struct pg_cancel;
class QSqlDatabase;

namespace exq::db {

class Connection;

// The SQLite driver's own handle of the connection; throws when the driver does not expose it.
sqlite3* sqliteHandleOf(const QSqlDatabase& database);

// What interrupts a connection's statement from another thread: SQLite's handle
// (sqlite3_interrupt), or libpq's cancel request (sent over a connection of its own, it needs
// nothing of the session). Made on the connection's thread while the connection is open; sent
// from any thread, under the lock its keeper guards it with; dropped before the connection closes.
class StatementInterrupt {
public:
    StatementInterrupt() = default;
    // Throws when the driver does not expose its connection, or when PostgreSQL gives no cancel
    // request; `cancelled` names what the statement does in that message ("consulta", "contagem").
    explicit StatementInterrupt(const Connection& connection, const QString& cancelled = QStringLiteral("consulta"));
    ~StatementInterrupt();
    StatementInterrupt(StatementInterrupt&& other) noexcept;
    StatementInterrupt& operator=(StatementInterrupt&& other) noexcept;
    StatementInterrupt(const StatementInterrupt&) = delete;
    StatementInterrupt& operator=(const StatementInterrupt&) = delete;

    // Interrupts the connection's statement, if one runs; false when there is nothing to send to.
    bool send() const;
    bool empty() const { return !sqlite_ && !postgres_; }
    // The SQLite handle, or null on PostgreSQL.
    sqlite3* sqlite() const { return sqlite_; }

private:
    sqlite3* sqlite_ = nullptr;
    pg_cancel* postgres_ = nullptr;
};

} // namespace exq::db
