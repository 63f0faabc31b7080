#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace exq::db {

// The settings `connection` was opened with, less its password (which no connection keeps once
// connected); none while it is closed. A connection opened with them reaches the same database
// as the program's own does: on SQLite the same files with the same catalogs attached and the
// same SQL functions, on PostgreSQL the same account and session settings; on both the server
// clock pinned as it is now (Connection::pinClock). A SQLite database
// kept in memory gives none: no other connection can reach it.
std::optional<ConnectionSettings> openedWith(const Connection& connection);

// The same database reached by the same account, whatever the password.
bool sameAccount(const ConnectionSettings& a, const ConnectionSettings& b);
// Settings that open the same session: the same account with the same password and session
// settings, the server clock pinned alike. A connection kept open with `a` serves `b`.
bool sameSession(const ConnectionSettings& a, const ConnectionSettings& b);

struct BackgroundJob;

// One statement of one value (a count) run on a thread of its own with a connection of its own,
// so that the thread that asked for it (the window's) never waits for it. The thread keeps its
// connection a few minutes after a count that ended well and runs the next count asked with the
// same settings on it: opening a connection costs more than most counts. The value comes back
// as `answered` on the asking thread, or `failed` with the error's text. Destroyed or cancelled
// first, it says nothing: its statement is interrupted (SQLite: sqlite3_interrupt; PostgreSQL:
// libpq's cancel request) or, when it ends anyway, its value is dropped; a thread whose count
// failed or was cancelled closes its connection and ends. The program's connection closing ends
// the kept ones to its database.
class BackgroundScalar : public QObject {
    Q_OBJECT
public:
    // Starts at once.
    BackgroundScalar(ConnectionSettings settings, QString sql, SqlParams params, QObject* parent = nullptr);
    ~BackgroundScalar() override;
    BackgroundScalar(const BackgroundScalar&) = delete;
    BackgroundScalar& operator=(const BackgroundScalar&) = delete;

    void cancel();

    // Counts asked whose answer (or its drop) has not reached the asking thread yet: what a
    // screen (afterCounts) and a test wait for. A thread kept for the next count holds none.
    static int unanswered();
    // Counting threads alive, busy or kept with their connection: the program cancels their
    // counts and waits for their end before it closes (cancelAndWaitAll), and so do tests.
    static int threadsAlive();
    static void cancelAndWaitAll();

    // Runs `then` on the asking thread once no count is unanswered (at once when none is; else on
    // the turn after the last answer, which is shown first), or when `limit` has passed,
    // whichever comes first; never once `context` is gone. Reading that can wait (a list's rows
    // after its page) gives way so to the count the user looks at.
    static void afterCounts(QObject* context, std::chrono::milliseconds limit, std::function<void()> then);

    // For tests: runs on the worker's thread once the statement gave its value, before the value
    // is handed back (its connection still open): an answer made to come late.
    static std::function<void(const QString& sql)>& beforeAnswer();

Q_SIGNALS:
    void answered(const QVariant& value);
    void failed(const QString& message);

private:
    std::shared_ptr<BackgroundJob> job_;
};

} // namespace exq::db
