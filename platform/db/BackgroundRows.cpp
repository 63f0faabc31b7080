#include "platform/db/BackgroundRows.h"

#include "platform/app/ThreadPriority.h"
#include "platform/db/BackgroundScalar.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementGate.h"
#include "platform/db/StatementInterrupt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <optional>

#include <sqlite3.h>

namespace exq::db {

// As the PostgreSQL connection's gate, a cancelled job keeps its statements from going and
// cancels one that went as the cancel came.
struct RowsJob : StatementGate {
    bool mayStart() override;
    void sent() override;

    ConnectionSettings settings;
    QList<RowsStatement> statements;
    // Guards what the two threads share: the asking thread cancels, the reader says what may be
    // interrupted while a statement may run.
    QMutex mutex;
    bool cancelled = false;
    StatementInterrupt interrupt;
    // One per statement, filled by the reader as the rows come.
    std::vector<std::shared_ptr<RowFeed>> feeds;
    // Tells the asking thread that the first statement's first rows came.
    std::function<void()> begun;
    // Tells the asking thread that the reading ended (its results are then whole).
    std::function<void()> done;
    // Written by the reader, read by the asking thread once the reading has ended.
    std::exception_ptr error;
    bool opened = false;
    // Under `mutex`: the reading ended; `endedNow` wakes who waits for it.
    bool ended = false;
    QWaitCondition endedNow;
};

bool RowsJob::mayStart()
{
    const QMutexLocker lock(&mutex);
    return !cancelled;
}

void RowsJob::sent()
{
    const QMutexLocker lock(&mutex);
    if (cancelled)
        interrupt.send();
}

void RowFeed::begin(QStringList fields)
{
    const std::lock_guard lock(mutex_);
    fields_ = std::move(fields);
    begun_ = true;
    arrived_.notify_all();
}

void RowFeed::append(std::vector<QVector<QVariant>>& rows)
{
    {
        const std::lock_guard lock(mutex_);
        if (rows_.empty())
            rows_.swap(rows);
        else
            std::move(rows.begin(), rows.end(), std::back_inserter(rows_));
        arrived_.notify_all();
    }
    rows.clear();
}

void RowFeed::end()
{
    const std::lock_guard lock(mutex_);
    if (error_)
        return;
    begun_ = ended_ = true;
    arrived_.notify_all();
}

void RowFeed::fail(std::exception_ptr error)
{
    const std::lock_guard lock(mutex_);
    if (ended_ || error_)
        return;
    begun_ = true;
    error_ = std::move(error);
    arrived_.notify_all();
}

QStringList RowFeed::fields() const
{
    std::unique_lock lock(mutex_);
    if (!begun_) {
        ++waiting_;
        arrived_.wait(lock, [this] { return begun_; });
        --waiting_;
    }
    if (fields_.isEmpty() && error_)
        std::rethrow_exception(error_);
    return fields_;
}

bool RowFeed::row(size_t index, QVector<QVariant>& out) const
{
    std::unique_lock lock(mutex_);
    const auto here = [&] { return index < rows_.size() || ended_ || error_; };
    if (!here()) {
        ++waiting_;
        arrived_.wait(lock, here);
        --waiting_;
    }
    if (index < rows_.size()) {
        out = rows_[index];
        return true;
    }
    if (error_)
        std::rethrow_exception(error_);
    return false;
}

bool RowFeed::begun() const
{
    const std::lock_guard lock(mutex_);
    return begun_;
}

bool RowFeed::ended() const
{
    const std::lock_guard lock(mutex_);
    return ended_;
}

bool RowFeed::stopped() const
{
    const std::lock_guard lock(mutex_);
    return bool(error_);
}

bool RowFeed::wanted() const
{
    const std::lock_guard lock(mutex_);
    return waiting_ > 0 && !ended_ && !error_;
}

size_t RowFeed::count() const
{
    const std::lock_guard lock(mutex_);
    return rows_.size();
}

void RowFeed::cancel()
{
    std::function<void()> stop;
    {
        const std::lock_guard lock(mutex_);
        if (ended_ || error_)
            return;
        error_ = std::make_exception_ptr(RowsNotRead());
        begun_ = true;
        arrived_.notify_all();
        stop = stopReading_;
    }
    if (stop)
        stop();
}

std::vector<QVector<QVariant>> RowFeed::takeRows()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(rows_, {});
}

QList<std::pair<qsizetype, qsizetype>> partRuns(qsizetype keys, bool runs)
{
    QList<std::pair<qsizetype, qsizetype>> parts;
    for (qsizetype first = 0; first < keys;) {
        const qsizetype size = runs ? std::max<qsizetype>(first, 1) : 1;
        const qsizetype last = std::min(first + size, keys) - 1;
        parts.append({first, last});
        first = last + 1;
    }
    return parts;
}

RowsStatement RowsStatement::part(const QVariant& key, const QVariant& lastKey) const
{
    const auto bare = [](const QString& name) { return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name; };
    const auto isPartKey = [&](const QString& name) {
        return parts &&
               (bare(name).compare(bare(parts->key), Qt::CaseInsensitive) == 0 ||
                (!parts->lastKey.isEmpty() && bare(name).compare(bare(parts->lastKey), Qt::CaseInsensitive) == 0));
    };
    RowsStatement one{sql, {}};
    for (const auto& [name, value] : params.items())
        if (!isPartKey(name))
            one.params.add(name, value);
    if (parts) {
        one.params.add(parts->key, key);
        if (!parts->lastKey.isEmpty())
            one.params.add(parts->lastKey, lastKey);
    }
    return one;
}

void prepareReportReading(Connection& connection)
{
    if (connection.engine() != Engine::Sqlite)
        return;
    QStringList schemas{QStringLiteral("main")};
    schemas << Connection::catalogs();
    for (const QString& schema : std::as_const(schemas))
        connection.exec(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(schema).arg(kReportCacheKiB));
}

namespace background_rows {

bool cancelled(RowsJob& job)
{
    const QMutexLocker lock(&job.mutex);
    return job.cancelled;
}

void noteInterrupt(RowsJob& job, Connection& connection)
{
    StatementInterrupt interrupt(connection);
    setStatementGate(connection, &job);
    const QMutexLocker lock(&job.mutex);
    job.interrupt = std::move(interrupt);
}

void forgetInterrupt(RowsJob& job, Connection& connection)
{
    setStatementGate(connection, nullptr);
    const QMutexLocker lock(&job.mutex);
    job.interrupt = {};
}

void interrupt(RowsJob& job);

// Stops the reading: no further statement, the one running interrupted.
void cancel(RowsJob& job)
{
    {
        const QMutexLocker lock(&job.mutex);
        if (job.cancelled)
            return;
        job.cancelled = true;
    }
    interrupt(job);
}

// Interrupts the statement running, if any.
void interrupt(RowsJob& job)
{
    const QMutexLocker lock(&job.mutex);
    job.interrupt.send();
}

// One statement being read, a batch at a time, so that the reader may turn to another between
// two batches.
class StatementReading {
public:
    virtual ~StatementReading() = default;
    // Gives the statement's columns without reading a row where the engine can name them before
    // the statement runs; false when it cannot (the first batch then brings them).
    virtual bool describe() = 0;
    // Reads the next batch and hands it over; true once the last row is in (the feed ended).
    virtual bool readBatch() = 0;
};

QStringList fieldsOf(const Query& query)
{
    QStringList fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    return fields;
}

// On SQLite, a read transaction of the reader's connection while its statements are read, so that
// a statement run later sees what the first saw. Deferred, it takes no lock before the first
// statement's read lock, and never a write lock.
class SqliteReading {
public:
    explicit SqliteReading(Connection& connection) : db_(sqliteHandle(connection))
    {
        if (db_ && sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            db_ = nullptr;
    }
    ~SqliteReading()
    {
        if (db_ && !sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    SqliteReading(const SqliteReading&) = delete;
    SqliteReading& operator=(const SqliteReading&) = delete;

    static sqlite3* sqliteHandle(Connection& connection)
    {
        return connection.engine() == Engine::Sqlite ? sqliteHandleOf(connection.database()) : nullptr;
    }

private:
    sqlite3* db_;
};

// The columns of an SQLite statement as it is prepared, named as the driver names them when it
// runs (without the quotes); none when it cannot be prepared here (its run then says why).
std::optional<QStringList> sqliteColumnsOf(Connection& connection, const RowsStatement& statement)
{
    sqlite3* db = SqliteReading::sqliteHandle(connection);
    if (!db)
        return std::nullopt;
    const QByteArray text = expandListParameters(statement.sql, statement.params).toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &prepared, nullptr) != SQLITE_OK || !prepared) {
        sqlite3_finalize(prepared);
        return std::nullopt;
    }
    QStringList fields;
    const int columns = sqlite3_column_count(prepared);
    for (int i = 0; i < columns; ++i)
        fields << QString::fromUtf8(sqlite3_column_name(prepared, i)).remove(QLatin1Char('"'));
    sqlite3_finalize(prepared);
    if (columns == 0)
        return std::nullopt;
    return fields;
}

// SQLite gives a statement's rows as it steps through it. Handed over in batches: the first
// small, so that the first page's rows come at once, then larger (the other side woken less
// often); a batch also goes after a while however few it holds, so that rows read slowly still
// come. The statement runs at its first batch: its first step may sort or group every row.
class SteppingReading : public StatementReading {
public:
    // `endsFeed` false: one part of the feed's statement, which neither ends the feed nor names
    // its columns again.
    SteppingReading(Connection& connection, const RowsStatement& statement, RowFeed& feed,
                    const std::function<void()>& begun, bool endsFeed = true)
        : connection_(connection), statement_(statement), feed_(feed), begun_(begun), endsFeed_(endsFeed)
    {
    }
    bool describe() override
    {
        const std::optional<QStringList> fields = sqliteColumnsOf(connection_, statement_);
        if (!fields)
            return false;
        feed_.begin(*fields);
        described_ = true;
        return true;
    }
    bool readBatch() override
    {
        if (!query_)
            start();
        std::vector<QVector<QVariant>> rows;
        QElapsedTimer clock;
        clock.start();
        bool last = false;
        while (rows.size() < limit_ && clock.elapsed() < kLongestWaitMs) {
            if (!query_->next()) {
                last = true;
                break;
            }
            QVector<QVariant> row(columns_);
            for (int i = 0; i < columns_; ++i)
                row[i] = query_->value(i);
            rows.push_back(std::move(row));
        }
        if (!rows.empty())
            feed_.append(rows);
        limit_ = std::min(limit_ * 2, kLargest);
        if (last && endsFeed_)
            feed_.end();
        return last;
    }

private:
    void start()
    {
        query_.emplace(connection_, statement_.sql, statement_.params);
        const QStringList fields = fieldsOf(*query_);
        columns_ = int(fields.size());
        if (described_)
            return;
        if (endsFeed_ || !feed_.begun())
            feed_.begin(fields);
        if (begun_)
            begun_();
    }
    static constexpr size_t kLargest = 4096;
    static constexpr qint64 kLongestWaitMs = 50;
    Connection& connection_;
    const RowsStatement statement_;
    RowFeed& feed_;
    const std::function<void()> begun_;
    const bool endsFeed_;
    std::optional<Query> query_;
    bool described_ = false;
    int columns_ = 0;
    size_t limit_ = 64;
};

// A query PostgreSQL can read through a cursor.
bool readsThroughACursor(const QString& sql)
{
    static const QRegularExpression query(QStringLiteral("^\\s*(\\(|select\\b|with\\b|values\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch();
}

// PostgreSQL hands a statement's whole result over at once: read through a cursor instead, a
// batch at a time, the first small (the first page's rows) and then larger; planned as the
// statement read whole (see startReading). The cursors of a run live in one transaction
// of the reader's connection, each declared under a savepoint of its own, so that one the planner
// refuses leaves the others open.
class CursorReading : public StatementReading {
public:
    // False when the planner refused the statement (nothing declared).
    // `endsFeed` as SteppingReading's.
    static std::unique_ptr<CursorReading> declare(Connection& connection, const RowsStatement& statement, RowFeed& feed,
                                                  const std::function<void()>& begun, const QString& name,
                                                  bool endsFeed)
    {
        QString sql = statement.sql.trimmed();
        while (sql.endsWith(QLatin1Char(';')))
            sql = sql.chopped(1).trimmed();
        try {
            Transaction savepoint(connection);
            Query declare(connection, QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(name) + sql,
                          statement.params);
            savepoint.commit();
        } catch (const DbError&) {
            return nullptr;
        }
        return std::unique_ptr<CursorReading>(new CursorReading(connection, name, feed, begun, endsFeed));
    }
    // No row fetched: the cursor's columns only (the plan does not run).
    bool describe() override
    {
        Query fetch(connection_, QStringLiteral("FETCH FORWARD 0 FROM %1").arg(name_));
        feed_.begin(fieldsOf(fetch));
        described_ = true;
        return true;
    }
    bool readBatch() override
    {
        Query fetch(connection_, QStringLiteral("FETCH FORWARD %1 FROM %2").arg(batch_).arg(name_));
        const int columns = fetch.columnCount();
        if (first_ && !described_ && (endsFeed_ || !feed_.begun()))
            feed_.begin(fieldsOf(fetch));
        std::vector<QVector<QVariant>> rows;
        rows.reserve(size_t(batch_));
        while (fetch.next()) {
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = fetch.value(i);
            rows.push_back(std::move(row));
        }
        const bool last = rows.size() < size_t(batch_);
        feed_.append(rows);
        if (first_ && begun_)
            begun_();
        first_ = false;
        batch_ = std::min(batch_ * 4, 12800);
        if (last) {
            Query close(connection_, QStringLiteral("CLOSE %1").arg(name_));
            if (endsFeed_)
                feed_.end();
        }
        return last;
    }

private:
    CursorReading(Connection& connection, QString name, RowFeed& feed, std::function<void()> begun, bool endsFeed)
        : connection_(connection), name_(std::move(name)), feed_(feed), begun_(std::move(begun)), endsFeed_(endsFeed)
    {
    }
    Connection& connection_;
    QString name_;
    RowFeed& feed_;
    std::function<void()> begun_;
    bool endsFeed_;
    int batch_ = 100;
    bool first_ = true;
    bool described_ = false;
};

bool readsInParts(const RowsJob& job)
{
    return std::any_of(job.statements.begin(), job.statements.end(),
                       [](const RowsStatement& statement) { return statement.parts.has_value(); });
}

// On PostgreSQL, the transaction the reading's cursors live in, opened once. A reading in parts
// sees one snapshot in it from its first statement on (the parts' keys, then every part): it is
// opened REPEATABLE READ, READ ONLY before any of them runs.
void openCursors(RowsJob& job, Connection& connection, std::optional<Transaction>& cursors)
{
    if (cursors)
        return;
    cursors.emplace(connection);
    if (readsInParts(job))
        Query umaVista(connection, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    // A cursor is planned for its first tenth of rows unless told otherwise: a plan that starts
    // soon but costs many times over when read whole (a summary's grouping by nested loops).
    // Every row is read, the first page's as soon as they come: the cursors are planned as the
    // statements run whole on the program's connection.
    Query plano(connection, QStringLiteral("SET LOCAL cursor_tuple_fraction = 1"));
}

// Starts reading `statement` into `feed`: through a cursor named `name` where PostgreSQL can (in
// `cursors`, the transaction opened with the first), else stepping. A statement the planner
// refuses at DECLARE is run as it stands, so that the user sees the error of its own text (with
// "LINE 1" pointing into it) as on the program's connection.
std::unique_ptr<StatementReading> startStatement(RowsJob& job, Connection& connection,
                                                 std::optional<Transaction>& cursors, const RowsStatement& statement,
                                                 RowFeed& feed, const std::function<void()>& begun, const QString& name,
                                                 bool endsFeed)
{
    if (job.settings.engine == Engine::Postgres && readsThroughACursor(statement.sql)) {
        openCursors(job, connection, cursors);
        if (auto cursor = CursorReading::declare(connection, statement, feed, begun, name, endsFeed))
            return cursor;
    }
    return std::make_unique<SteppingReading>(connection, statement, feed, begun, endsFeed);
}

// A statement read in parts (RowsParts): its keys read at its first batch, then each part's
// statement in turn, a batch at a time, into the statement's one feed, which ends after the last.
class PartsReading : public StatementReading {
public:
    PartsReading(RowsJob& job, Connection& connection, std::optional<Transaction>& cursors, qsizetype index,
                 std::function<void()> begun)
        : job_(job), connection_(connection), cursors_(cursors), index_(index), statement_(job.statements.at(index)),
          feed_(*job.feeds[size_t(index)]), begun_(std::move(begun))
    {
    }
    // The statement's columns without running it: on SQLite as prepared (its key not bound); on
    // PostgreSQL the keys are read (a small statement) and the first part's cursor names them.
    bool describe() override
    {
        if (SqliteReading::sqliteHandle(connection_)) {
            const std::optional<QStringList> fields = sqliteColumnsOf(connection_, statement_);
            if (!fields)
                return false;
            feed_.begin(*fields);
            return true;
        }
        if (!keysRead_)
            readKeys();
        if (runs_.isEmpty())
            return feed_.begun();
        if (!part_ && next_ == 0)
            part_ = startPart(next_++);
        return part_ && part_->describe();
    }
    bool readBatch() override
    {
        if (!keysRead_)
            readKeys();
        if (!part_) {
            if (next_ >= runs_.size())
                return finish();
            part_ = startPart(next_++);
        }
        if (part_->readBatch())
            part_.reset();
        return false;
    }

private:
    void readKeys()
    {
        const RowsParts& parts = *statement_.parts;
        Query keys(connection_, parts.sql, parts.params);
        while (keys.next())
            keys_.append(keys.value(0));
        keysRead_ = true;
        runs_ = partRuns(keys_.size(), !parts.lastKey.isEmpty());
        if (!keys_.isEmpty())
            return;
        // No part at all: the statement's columns still, named with a NULL key (which no row
        // matches), without reading where the engine can.
        std::unique_ptr<StatementReading> none = startStatementFor(statement_.part(QVariant()), true);
        if (!none->describe())
            while (!none->readBatch()) {
            }
    }
    // Every part reads through one cursor name, each closed before the next is declared: the
    // same texts, which the connection keeps prepared, for every part.
    std::unique_ptr<StatementReading> startPart(qsizetype part)
    {
        const auto [first, last] = runs_.at(part);
        return startStatementFor(statement_.part(keys_.at(first), keys_.at(last)), part == 0);
    }
    std::unique_ptr<StatementReading> startStatementFor(const RowsStatement& part, bool first)
    {
        return startStatement(job_, connection_, cursors_, part, feed_, first ? begun_ : std::function<void()>(),
                              QStringLiteral("exq_linhas_%1").arg(index_), false);
    }
    bool finish()
    {
        feed_.end();
        if (begun_)
            begun_();
        return true;
    }

    RowsJob& job_;
    Connection& connection_;
    std::optional<Transaction>& cursors_;
    const qsizetype index_;
    const RowsStatement statement_;
    RowFeed& feed_;
    const std::function<void()> begun_;
    bool keysRead_ = false;
    QVariantList keys_;
    QList<std::pair<qsizetype, qsizetype>> runs_;
    qsizetype next_ = 0;
    std::unique_ptr<StatementReading> part_;
};

// Starts reading statement `index`, in parts when it says so.
std::unique_ptr<StatementReading> startReading(RowsJob& job, Connection& connection,
                                               std::optional<Transaction>& cursors, qsizetype index)
{
    const RowsStatement& statement = job.statements.at(index);
    const std::function<void()> begun = index == 0 ? job.begun : std::function<void()>();
    if (statement.parts)
        return std::make_unique<PartsReading>(job, connection, cursors, index, begun);
    return startStatement(job, connection, cursors, statement, *job.feeds[size_t(index)], begun,
                          QStringLiteral("exq_linhas_%1").arg(index), true);
}

// The first statement's first batch and every later statement's columns, in order; then a batch
// at a time of the first statement someone waits for, else of the first not read whole. A later
// statement runs when its rows are wanted or its turn comes, not before the first page: a
// layout reads each one's columns before its first page, and a summary printed after the rows
// would otherwise group every row first. Where the engine cannot name a statement's columns
// before it runs, its first batch is read then instead. On SQLite the reading is one read
// transaction, so that a statement run later sees what the first saw; so is a reading in parts
// on PostgreSQL (see openCursors).
void readStatements(RowsJob& job, Connection& connection)
{
    const size_t count = size_t(job.statements.size());
    const bool inParts = readsInParts(job);
    std::optional<SqliteReading> oneRead;
    if (count > 1 || inParts)
        oneRead.emplace(connection);
    std::optional<Transaction> cursors;
    if (inParts && job.settings.engine == Engine::Postgres)
        openCursors(job, connection, cursors);
    std::vector<std::unique_ptr<StatementReading>> readings(count);
    std::vector<bool> done(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (cancelled(job))
            return;
        readings[i] = startReading(job, connection, cursors, qsizetype(i));
        if (i == 0 || !readings[i]->describe())
            done[i] = readings[i]->readBatch();
    }
    for (;;) {
        if (cancelled(job))
            return;
        size_t next = count;
        for (size_t i = 0; i < count && next == count; ++i)
            if (!done[i] && job.feeds[i]->wanted())
                next = i;
        for (size_t i = 0; i < count && next == count; ++i)
            if (!done[i])
                next = i;
        if (next == count)
            break;
        done[next] = readings[next]->readBatch();
    }
    readings.clear();
    if (cursors)
        cursors->commit();
}

// Reads the job on `connection`, opening it first when it is not open yet (a connection kept
// from a reading before is used as it is). True when the connection may serve the next reading:
// every row read, nothing cancelled (a cancel request may still reach its session late) and no
// error (it may be the connection's own).
std::atomic<int> openConnections{0};
std::atomic<int> openedConnections{0};

bool readOn(RowsJob& job, Connection& connection)
{
    try {
        if (!cancelled(job)) {
            if (!connection.isOpen()) {
                connection.open(job.settings);
                ++openConnections;
                ++openedConnections;
                prepareFurtherConnection(connection);
                prepareReportReading(connection);
            }
            noteInterrupt(job, connection);
            job.opened = true;
            readStatements(job, connection);
        }
    } catch (...) {
        job.error = std::current_exception();
    }
    forgetInterrupt(job, connection);
    // What was not read whole stops there: a wait for its rows ends.
    const std::exception_ptr stop = job.error ? job.error : std::make_exception_ptr(RowsNotRead());
    for (const std::shared_ptr<RowFeed>& feed : job.feeds)
        feed->fail(stop);
    return !job.error && !cancelled(job) && connection.isOpen();
}

// Tells the asking side that the job has ended.
void endJob(RowsJob& job)
{
    if (job.done)
        job.done();
    const QMutexLocker lock(&job.mutex);
    job.ended = true;
    job.endedNow.wakeAll();
}

// How long a reading thread keeps its connection for the next reading: opening one (and, on
// SQLite, making its views; on PostgreSQL, its session settings) costs more than the first page
// of many reports.
constexpr unsigned long kKeptFor = 5 * 60 * 1000;

// A thread that reads jobs one after another on the one connection it keeps between them,
// waiting kept for the next job asked with its settings after one that ended well; a job that
// failed or was cancelled ends it, as does a wait of kKeptFor with nothing to do.
struct ReadingThread {
    ConnectionSettings settings;
    std::unique_ptr<QThread> thread;
    // Under keptMutex(): the job running, and the job handed over while it waits kept.
    std::shared_ptr<RowsJob> current;
    std::shared_ptr<RowsJob> next;
    bool kept = false;
    bool retire = false;
    bool over = false; // its loop has ended: the thread is joined and dropped at the next look
    QWaitCondition wake;
};

QMutex& keptMutex()
{
    // Never destroyed, nor the list: a kept thread may still wait on them as the program ends.
    static auto* mutex = new QMutex;
    return *mutex;
}

// Every reading thread, busy or kept, under keptMutex().
QList<std::shared_ptr<ReadingThread>>& readingThreads()
{
    static auto* all = new QList<std::shared_ptr<ReadingThread>>;
    return *all;
}

thread_local bool onReadingThread = false;

void readingLoop(ReadingThread& reading, std::shared_ptr<RowsJob> job)
{
    onReadingThread = true;
    // The window's thread comes first when the processors are short.
    lowerThisThreadsPriority();
    static std::atomic<quint64> serial{0};
    Connection connection(QStringLiteral("exq_background_rows_%1").arg(++serial));
    while (job) {
        const bool keep = readOn(*job, connection);
        {
            // Kept before the end is told: a reading asked as soon as this one has ended finds
            // the thread and its connection.
            const QMutexLocker lock(&keptMutex());
            reading.kept = keep;
        }
        endJob(*job);
        job.reset();
        QMutexLocker lock(&keptMutex());
        reading.current.reset();
        if (!keep)
            break;
        while (!reading.next && !reading.retire)
            if (!reading.wake.wait(&keptMutex(), kKeptFor))
                break;
        reading.kept = false;
        job = std::exchange(reading.next, nullptr);
        reading.current = job;
    }
    if (connection.isOpen()) {
        connection.close();
        --openConnections;
    }
    const QMutexLocker lock(&keptMutex());
    reading.over = true;
}

// Joins and drops the threads whose loop has ended. Under keptMutex(); their loops no longer
// take it once `over` is set.
void dropEndedLocked()
{
    QList<std::shared_ptr<ReadingThread>>& all = readingThreads();
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (all.at(i)->over) {
            all.at(i)->thread->wait();
            all.removeAt(i);
        }
}

// Hands `job` to a thread kept idle for its session, or to a new thread.
void startJob(const std::shared_ptr<RowsJob>& job)
{
    const QMutexLocker lock(&keptMutex());
    dropEndedLocked();
    for (const std::shared_ptr<ReadingThread>& reading : std::as_const(readingThreads())) {
        if (!reading->kept || reading->next || reading->retire || !sameSession(reading->settings, job->settings))
            continue;
        reading->next = job;
        reading->wake.wakeOne();
        return;
    }
    auto reading = std::make_shared<ReadingThread>();
    reading->settings = job->settings;
    reading->current = job;
    ReadingThread* raw = reading.get();
    reading->thread.reset(QThread::create([raw, job] { readingLoop(*raw, job); }));
    reading->thread->setObjectName(QStringLiteral("exq_background_rows"));
    readingThreads().append(reading);
    reading->thread->start();
}

// Ends the idle kept threads reaching the database of `settings` (every one when none is given)
// and waits for them; a busy one ends once its job has (its connection is kept only while idle).
void retireKept(const ConnectionSettings* settings)
{
    QList<std::shared_ptr<ReadingThread>> retiring;
    {
        const QMutexLocker lock(&keptMutex());
        for (const std::shared_ptr<ReadingThread>& reading : std::as_const(readingThreads())) {
            if (settings && !sameAccount(reading->settings, *settings))
                continue;
            reading->retire = true;
            reading->wake.wakeOne();
            // As the program ends (or every count is ended) every thread ends, its reading
            // cancelled, and is waited for.
            if (!settings) {
                for (const std::shared_ptr<RowsJob>& job : {reading->current, reading->next})
                    if (job)
                        cancel(*job);
                retiring.append(reading);
            } else if (reading->kept && !reading->next) {
                retiring.append(reading);
            }
        }
    }
    for (const std::shared_ptr<ReadingThread>& reading : std::as_const(retiring))
        reading->thread->wait();
    const QMutexLocker lock(&keptMutex());
    dropEndedLocked();
}

void waitAtExit()
{
    retireKept(nullptr);
}

} // namespace background_rows

// Called as the program's connection closes (retireKeptConnectionsOf) and as every count is
// ended (BackgroundScalar::cancelAndWaitAll): the kept reading connections to its database close
// with it (a test's database is dropped right after).
void retireKeptReadingsOf(const ConnectionSettings* settings)
{
    if (background_rows::onReadingThread)
        return;
    background_rows::retireKept(settings);
}

BackgroundRows::BackgroundRows(ConnectionSettings settings, QList<RowsStatement> statements, QObject* parent)
    : QObject(parent), job_(std::make_shared<RowsJob>())
{
    job_->settings = std::move(settings);
    job_->statements = std::move(statements);
    const std::weak_ptr<RowsJob> weak = job_;
    for (qsizetype i = 0; i < job_->statements.size(); ++i) {
        auto feed = std::make_shared<RowFeed>();
        // A feed's reader may stop it from any thread; the feed outlives the reading.
        feed->stopReading_ = [weak] {
            if (const std::shared_ptr<RowsJob> job = weak.lock())
                background_rows::cancel(*job);
        };
        job_->feeds.push_back(std::move(feed));
    }
    // Sent from the reader's thread, answered on this object's; dropped with it if it goes first.
    job_->begun = [this] {
        QMetaObject::invokeMethod(
            this, [this] { announceBegun(); }, Qt::QueuedConnection);
    };
    // Answered on this object's thread once the reading has ended (its results are then whole).
    job_->done = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (finished_ || background_rows::cancelled(*job_))
                    return;
                finished_ = true;
                announceBegun();
                if (job_->error)
                    Q_EMIT failed();
                else
                    Q_EMIT read();
            },
            Qt::QueuedConnection);
    };
    static const bool exitHook = [] {
        qAddPostRoutine(background_rows::waitAtExit);
        return true;
    }();
    Q_UNUSED(exitHook);
    background_rows::startJob(job_);
}

BackgroundRows::~BackgroundRows()
{
    cancel();
    // A cancel that came between the reader's look at the flag and its statement's start found
    // nothing to interrupt: it is sent again until the reading has ended.
    QMutexLocker lock(&job_->mutex);
    while (!job_->ended) {
        if (!job_->endedNow.wait(&job_->mutex, QDeadlineTimer(100)) && !job_->ended)
            job_->interrupt.send();
    }
}

int BackgroundRows::connectionsOpen()
{
    return background_rows::openConnections;
}

int BackgroundRows::connectionsOpened()
{
    return background_rows::openedConnections;
}

void BackgroundRows::cancel()
{
    background_rows::cancel(*job_);
}

void BackgroundRows::announceBegun()
{
    if (begunSent_)
        return;
    begunSent_ = true;
    Q_EMIT begun();
}

std::shared_ptr<RowFeed> BackgroundRows::feed(qsizetype index) const
{
    return job_->feeds.at(size_t(index));
}

bool BackgroundRows::hasFailed() const
{
    return finished_ && job_->error;
}

bool BackgroundRows::connectionFailed() const
{
    return job_->error && !job_->opened;
}

std::vector<StatementRows> BackgroundRows::takeRows()
{
    std::vector<StatementRows> taken;
    for (const std::shared_ptr<RowFeed>& feed : job_->feeds) {
        if (!feed->ended())
            break;
        taken.push_back({feed->fields(), feed->takeRows()});
    }
    return taken;
}

void BackgroundRows::rethrow() const
{
    if (job_->error)
        std::rethrow_exception(job_->error);
    throw DbError(QStringLiteral("A consulta não terminou."));
}

} // namespace exq::db
