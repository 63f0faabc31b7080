#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace exq::db {

// The settings `connection` was opened with, less its password (which no connection keeps once
// connected); none while it is closed. A connection opened with them reaches the same database
// as the program's own does: on SQLite the same files with the same catalogs attached and the
// same SQL functions, on PostgreSQL the same account and session settings. A SQLite database
// kept in memory gives none: no other connection can reach it.
std::optional<ConnectionSettings> openedWith(const Connection& connection);

struct BackgroundJob;

// One statement of one value (a count) run on a connection of its own, opened and closed on a
// thread of its own, so that the thread that asked for it (the window's) never waits for it.
// The value comes back as `answered` on the asking thread, or `failed` with the error's text.
// Destroyed or cancelled first, it says nothing: its statement is interrupted (SQLite:
// sqlite3_interrupt; PostgreSQL: libpq's cancel request) or, when it ends anyway, its value is
// dropped; the thread closes and removes its connection on its way out.
class BackgroundScalar : public QObject {
    Q_OBJECT
public:
    // Starts at once.
    BackgroundScalar(ConnectionSettings settings, QString sql, SqlParams params, QObject* parent = nullptr);
    ~BackgroundScalar() override;
    BackgroundScalar(const BackgroundScalar&) = delete;
    BackgroundScalar& operator=(const BackgroundScalar&) = delete;

    void cancel();

    // Threads still running (cancelled ones too), and their end: the program waits for them
    // before it closes, having cancelled them, and so do tests.
    static int running();
    static void cancelAndWaitAll();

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
