#pragma once

#include "platform/db/Connection.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>

namespace exq::db {

struct ReaderThread;

// Reads for one screen on a connection of its own, kept on a thread of its own for the reader's
// life, so that a list searched again and again neither waits on the window's thread nor opens a
// connection (nor prepares its statements, nor, on SQLite, makes its views) for every search:
// the connection opens at the first read and closes with the reader. A read is work run on that
// thread with the connection (its statements and what it keeps of their rows, in what the work
// captured); it ends with `read` or `failed` (the error, rethrown on the asking thread by
// `rethrow()`, as the statement run there would have thrown it). A new read, a cancel or the
// reader's end drops the read still running: its statement is interrupted (SQLite:
// sqlite3_interrupt; PostgreSQL: libpq's cancel request) and it says nothing. A read asked with
// other settings (another database or account, the clock pinned otherwise) opens a connection
// for them; a read that failed or was interrupted closes its connection (a cancel request may
// reach the session late, and a failure may be the connection's own): the next one opens anew.
// The program's connection closing closes the reader's idle connection to its database.
class BackgroundReader : public QObject {
    Q_OBJECT
public:
    // The work of a read: runs on the reader's thread; `cancelled` says whether the read was
    // dropped meanwhile (a long walk over rows already fetched stops when it is).
    using Work = std::function<void(Connection& connection, const std::function<bool()>& cancelled)>;

    explicit BackgroundReader(QObject* parent = nullptr);
    ~BackgroundReader() override;
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Starts `work` on the connection kept for `settings` (see openedWith); a read still running
    // is dropped first.
    void start(const ConnectionSettings& settings, Work work);
    // Drops the read running, if any.
    void cancel();
    // A read asked has not ended yet.
    bool reading() const { return reading_; }
    // After `failed`: the failure was in opening the connection, before the work ran.
    bool connectionFailed() const;
    // After `failed`: throws the work's error.
    [[noreturn]] void rethrow() const;

    // The connections this reader opened, and those every reader holds open now.
    int connectionsOpened() const;
    static int connectionsOpen();

Q_SIGNALS:
    void read();
    void failed();

private:
    std::shared_ptr<ReaderThread> thread_;
    std::exception_ptr error_;
    bool connectionFailed_ = false;
    bool reading_ = false;
    quint64 serial_ = 0;
};

} // namespace exq::db
