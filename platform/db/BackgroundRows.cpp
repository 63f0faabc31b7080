#include "platform/db/BackgroundRows.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementGate.h"
#include "platform/db/StatementInterrupt.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlRecord>

#include <atomic>
#include <optional>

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
    // Written by the reader, read by the asking thread once the reader has ended.
    std::exception_ptr error;
    bool opened = false;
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

// SQLite gives a statement's rows as it steps through it. Handed over in batches: the first
// small, so that the first page's rows come at once, then larger (the other side woken less
// often); a batch also goes after a while however few it holds, so that rows read slowly still
// come.
class SteppingReading : public StatementReading {
public:
    SteppingReading(Connection& connection, const RowsStatement& statement, RowFeed& feed,
                    const std::function<void()>& begun)
        : query_(connection, statement.sql, statement.params), feed_(feed)
    {
        const QStringList fields = fieldsOf(query_);
        columns_ = int(fields.size());
        feed_.begin(fields);
        if (begun)
            begun();
    }
    bool readBatch() override
    {
        std::vector<QVector<QVariant>> rows;
        QElapsedTimer clock;
        clock.start();
        bool last = false;
        while (rows.size() < limit_ && clock.elapsed() < kLongestWaitMs) {
            if (!query_.next()) {
                last = true;
                break;
            }
            QVector<QVariant> row(columns_);
            for (int i = 0; i < columns_; ++i)
                row[i] = query_.value(i);
            rows.push_back(std::move(row));
        }
        if (!rows.empty())
            feed_.append(rows);
        limit_ = std::min(limit_ * 2, kLargest);
        if (last)
            feed_.end();
        return last;
    }

private:
    static constexpr size_t kLargest = 4096;
    static constexpr qint64 kLongestWaitMs = 50;
    Query query_;
    RowFeed& feed_;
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
// batch at a time, the first small (the first page's rows) and then larger. A cursor also asks the
// planner for a plan that gives its first rows soon. The cursors of a run live in one transaction
// of the reader's connection, each declared under a savepoint of its own, so that one the planner
// refuses leaves the others open.
class CursorReading : public StatementReading {
public:
    // False when the planner refused the statement (nothing declared).
    static std::unique_ptr<CursorReading> declare(Connection& connection, const RowsStatement& statement, RowFeed& feed,
                                                  const std::function<void()>& begun, qsizetype index)
    {
        QString sql = statement.sql.trimmed();
        while (sql.endsWith(QLatin1Char(';')))
            sql = sql.chopped(1).trimmed();
        const QString name = QStringLiteral("exq_linhas_%1").arg(index);
        try {
            Transaction savepoint(connection);
            Query declare(connection, QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(name) + sql,
                          statement.params);
            savepoint.commit();
        } catch (const DbError&) {
            return nullptr;
        }
        return std::unique_ptr<CursorReading>(new CursorReading(connection, name, feed, begun));
    }
    bool readBatch() override
    {
        Query fetch(connection_, QStringLiteral("FETCH FORWARD %1 FROM %2").arg(batch_).arg(name_));
        const int columns = fetch.columnCount();
        if (first_)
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
            feed_.end();
        }
        return last;
    }

private:
    CursorReading(Connection& connection, QString name, RowFeed& feed, std::function<void()> begun)
        : connection_(connection), name_(std::move(name)), feed_(feed), begun_(std::move(begun))
    {
    }
    Connection& connection_;
    QString name_;
    RowFeed& feed_;
    std::function<void()> begun_;
    int batch_ = 100;
    bool first_ = true;
};

// Starts reading statement `index`: through a cursor where PostgreSQL can (in `cursors`, the
// transaction opened with the first), else stepping. A statement the planner refuses at DECLARE
// is run as it stands, so that the user sees the error of its own text (with "LINE 1" pointing
// into it) as on the program's connection.
std::unique_ptr<StatementReading> startReading(RowsJob& job, Connection& connection,
                                               std::optional<Transaction>& cursors, qsizetype index)
{
    const RowsStatement& statement = job.statements.at(index);
    RowFeed& feed = *job.feeds[size_t(index)];
    const std::function<void()> begun = index == 0 ? job.begun : std::function<void()>();
    if (job.settings.engine == Engine::Postgres && readsThroughACursor(statement.sql)) {
        if (!cursors)
            cursors.emplace(connection);
        if (auto cursor = CursorReading::declare(connection, statement, feed, begun, index))
            return cursor;
    }
    return std::make_unique<SteppingReading>(connection, statement, feed, begun);
}

// Every statement's first batch, in order; then a batch at a time of the first statement someone
// waits for, else of the first not read whole.
void readStatements(RowsJob& job, Connection& connection)
{
    const size_t count = size_t(job.statements.size());
    std::optional<Transaction> cursors;
    std::vector<std::unique_ptr<StatementReading>> readings(count);
    std::vector<bool> done(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (cancelled(job))
            return;
        readings[i] = startReading(job, connection, cursors, qsizetype(i));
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

void readAll(RowsJob& job)
{
    static std::atomic<quint64> serial{0};
    Connection connection(QStringLiteral("exq_background_rows_%1").arg(++serial));
    try {
        if (!cancelled(job)) {
            connection.open(job.settings);
            prepareFurtherConnection(connection);
            noteInterrupt(job, connection);
            job.opened = true;
            readStatements(job, connection);
        }
    } catch (...) {
        job.error = std::current_exception();
    }
    forgetInterrupt(job, connection);
    connection.close();
    // What was not read whole stops there: a wait for its rows ends.
    const std::exception_ptr stop = job.error ? job.error : std::make_exception_ptr(RowsNotRead());
    for (const std::shared_ptr<RowFeed>& feed : job.feeds)
        feed->fail(stop);
}

} // namespace background_rows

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
    std::shared_ptr<RowsJob> job = job_;
    thread_.reset(QThread::create([job] { background_rows::readAll(*job); }));
    thread_->setObjectName(QStringLiteral("exq_background_rows"));
    // Answered on this object's thread once the reader has ended (its results are then whole).
    connect(thread_.get(), &QThread::finished, this, [this] {
        if (finished_ || background_rows::cancelled(*job_))
            return;
        finished_ = true;
        announceBegun();
        if (job_->error)
            Q_EMIT failed();
        else
            Q_EMIT read();
    });
    thread_->start();
}

BackgroundRows::~BackgroundRows()
{
    cancel();
    // A cancel that came between the reader's look at the flag and its statement's start found
    // nothing to interrupt: it is sent again until the reader has ended.
    while (!thread_->wait(QDeadlineTimer(100)))
        background_rows::interrupt(*job_);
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
