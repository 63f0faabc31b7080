#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace exq::db {

// Readies a connection that reads a report's rows: on SQLite a page cache of kReportCacheKiB in
// each of its files instead of the engine's 2 MB, which reads a year's pages from the file again
// and again as its statements join and sort them (a sort keeps its runs in memory up to that
// size too). The cache fills only with the pages read. Nothing on PostgreSQL.
inline constexpr int kReportCacheKiB = 64 * 1024;
void prepareReportReading(Connection& connection);

// How a statement is read in parts: `sql` (with `params`) gives the parts' keys in order, one a
// row in its first column; the statement then runs once per key, the key bound to its parameter
// named `key` (compared with "=", so that no row matches a NULL key).
// With `lastKey`, a part takes a run of keys instead (see partRuns): the run's first key is bound
// to `key` and its last to `lastKey`, and the statement takes the rows whose key lies between
// them (BETWEEN, in the order the keys statement sorts them). The first part is still the first
// key alone, while many small keys cost a few statements, not one each.
struct RowsParts {
    QString sql;
    SqlParams params;
    QString key;
    QString lastKey = {};
};

// The parts a reading of `keys` keys takes, each as its first and last key's positions: one key
// a part, or, in runs (RowsParts::lastKey), runs growing from one key to twice the keys taken
// before them (1, 1, 2, 4, 8, ...), so that the first page waits for the first key only and the
// reading runs about log2(keys) statements.
QList<std::pair<qsizetype, qsizetype>> partRuns(qsizetype keys, bool runs);

// One statement to read, with its values; optionally read in parts.
//
// Read in parts, a statement whose order no index gives (a report sorted by names across joins)
// gives its first rows once its first part is read and sorted, not the whole period: the keys
// statement (small, e.g. the branches by name, then key for ties) gives the parts in the
// statement's leading order, and each part sorts only its own rows. Every part's rows go to the
// statement's one feed in order, as if the statement had run once: its columns come from the
// first part (no keys at all still gives them, described with a NULL key), a part with no rows
// adds nothing. The keys and every part see one snapshot of the database: on SQLite the reading's
// one read transaction, on PostgreSQL a REPEATABLE READ, READ ONLY transaction. A cancel
// interrupts the part running and no other part runs; a part's error ends the reading as a
// statement's does. The parts must together give exactly the statement's rows: each row
// belongs to the one part whose key it holds, and the keys come in the order the rows are sorted
// by first.
struct RowsStatement {
    QString sql;
    SqlParams params;
    std::optional<RowsParts> parts = std::nullopt;
    // `sql` run for one part: its key, or its run's first and last keys.
    RowsStatement part(const QVariant& key, const QVariant& lastKey = {}) const;
};

// The rows one statement gave, column names first.
struct StatementRows {
    QStringList fields;
    std::vector<QVector<QVariant>> rows;
};

struct RowsJob;

// The rows of one statement as a BackgroundRows reads them: the reader appends them as they come
// from the database, and another thread (a report's layout) reads them by position meanwhile,
// waiting for a row not read yet. Every row read stays, so that a report laid out again (printed,
// exported) reads them all once more without the database.
class RowFeed {
public:
    // --- the reader's side ---
    void begin(QStringList fields);
    void append(std::vector<QVector<QVariant>>& rows); // moved in; `rows` is left empty
    void end();
    // The reading stopped before the last row: its error (also a cancelled reading's).
    void fail(std::exception_ptr error);

    // --- the other side ---
    // The statement's columns, waiting until the first rows came (or the reading ended).
    QStringList fields() const;
    // Row `index`, waiting until it is read: false past the last row. Throws the reading's
    // error when it stopped before that row (the statement's, or RowsNotRead when cancelled).
    bool row(size_t index, QVector<QVariant>& out) const;
    // The columns are known, or the reading ended (well or not).
    bool begun() const;
    // Every row is in.
    bool ended() const;
    // The reading stopped before its last row (failed or cancelled).
    bool stopped() const;
    // Someone waits for its columns or for a row not read yet: the reader turns to it next.
    bool wanted() const;
    size_t count() const;
    // Stops the reading this feed belongs to (the statement is interrupted in the database): a
    // wait for a row not read yet ends at once with RowsNotRead. Nothing once every row is in.
    void cancel();
    // After end(): every row, moved out.
    std::vector<QVector<QVariant>> takeRows();

private:
    friend class BackgroundRows;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    QStringList fields_;
    bool begun_ = false;
    bool ended_ = false;
    mutable int waiting_ = 0;
    std::exception_ptr error_;
    std::vector<QVector<QVariant>> rows_;
    std::function<void()> stopReading_; // set once by BackgroundRows
};

// Thrown by a RowFeed whose reading was cancelled before the row asked for.
class RowsNotRead : public std::exception {
public:
    const char* what() const noexcept override { return "A leitura dos dados foi interrompida."; }
};

// Reads every row of a few statements on a thread of its own with a connection of its own
// opened with `settings` (see openedWith) and readied by prepareReportReading, so that the thread
// that asked (the window's) stays free to paint and to take a "Cancelar". It ends with `read` (the rows in
// the statements' order, in `rows()`) or `failed` (the error, rethrown on the asking thread by
// `rethrow()`, as the statement run there would have thrown it). Cancelled or destroyed first,
// it says nothing: the statement running is interrupted (SQLite: sqlite3_interrupt; PostgreSQL:
// libpq's cancel request) and what it read is dropped. The destructor waits for the reading's
// end, which an interrupted statement brings at once.
// The thread keeps its connection a few minutes after a reading that ended well and reads the
// next one asked with the same settings on it, as the counts do (BackgroundScalar): opening and
// preparing a connection costs more than the first page of most reports. A reading that failed
// or was cancelled closes it; the program's connection closing closes the kept ones to its
// database.
// The rows come in as the database gives them (SQLite steps its statement; PostgreSQL reads it
// through a cursor, a batch at a time, the first ones small): each statement's feed() holds what
// came so far, and `begun` says the first statement gave its first rows (or the reading ended),
// so that a report can be laid out from its first rows while the rest are read. The first
// statement's first rows are read first, then every later statement's columns, named without
// running it where the engine can (a layout reads each one's columns before its first page; a
// summary's grouping runs after that page, not before it); then the reader turns, a batch at a
// time, to a statement whose rows someone waits for (a band of a later statement, a summary), or
// else to the first one not read whole. On SQLite the statements of one reading are read in one
// read transaction, so that one run later sees what the first saw.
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
    // `begun` was sent.
    bool hasBegun() const { return begunSent_; }
    // Ended (`failed` was sent) with an error.
    bool hasFailed() const;
    // The rows of statement `index` as they come; they outlive this object.
    std::shared_ptr<RowFeed> feed(qsizetype index) const;
    // After `failed`: the failure was in opening the connection, before any statement ran.
    bool connectionFailed() const;

    // After `read`: each statement's rows, taken once.
    std::vector<StatementRows> takeRows();
    // After `failed`: throws the statement's error.
    [[noreturn]] void rethrow() const;

    // The readings' connections open now (busy or kept), and every one opened so far.
    static int connectionsOpen();
    static int connectionsOpened();

Q_SIGNALS:
    void read();
    void failed();
    // The first statement's first rows came (or it ended); sent once, before `read`/`failed`.
    void begun();

private:
    void announceBegun();
    std::shared_ptr<RowsJob> job_;
    bool finished_ = false;
    bool begunSent_ = false;
};

} // namespace exq::db
