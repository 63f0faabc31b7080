#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>

#include <exception>
#include <memory>
#include <vector>

namespace exq::db {

// One statement to read, with its values.
struct RowsStatement {
    QString sql;
    SqlParams params;
};

// The rows one statement gave, column names first.
struct StatementRows {
    QStringList fields;
    std::vector<QVector<QVariant>> rows;
};

struct RowsJob;

// Reads every row of a few statements, one after another, on a thread of its own with a
// connection of its own opened with `settings` (see openedWith), so that the thread that asked
// (the window's) stays free to paint and to take a "Cancelar". It ends with `read` (the rows in
// the statements' order, in `rows()`) or `failed` (the error, rethrown on the asking thread by
// `rethrow()`, as the statement run there would have thrown it). Cancelled or destroyed first,
// it says nothing: the statement running is interrupted (SQLite: sqlite3_interrupt; PostgreSQL:
// libpq's cancel request) and what it read is dropped. The destructor waits for the thread,
// which an interrupted statement ends at once.
class BackgroundRows : public QObject {
    Q_OBJECT
public:
    // Starts at once.
    BackgroundRows(ConnectionSettings settings, QList<RowsStatement> statements, QObject* parent = nullptr);
    ~BackgroundRows() override;
    BackgroundRows(const BackgroundRows&) = delete;
    BackgroundRows& operator=(const BackgroundRows&) = delete;

    void cancel();
    bool finished() const { return finished_; }
    // After `failed`: the failure was in opening the connection, before any statement ran.
    bool connectionFailed() const;

    // After `read`: each statement's rows, taken once.
    std::vector<StatementRows> takeRows();
    // After `failed`: throws the statement's error.
    [[noreturn]] void rethrow() const;

Q_SIGNALS:
    void read();
    void failed();

private:
    std::shared_ptr<RowsJob> job_;
    std::unique_ptr<QThread> thread_;
    bool finished_ = false;
};

} // namespace exq::db
