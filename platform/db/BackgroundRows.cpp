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
    arrived_.wait(lock, [this] { return begun_; });
    if (fields_.isEmpty() && error_)
        std::rethrow_exception(error_);
    return fields_;
}

bool RowFeed::row(size_t index, QVector<QVariant>& out) const
{
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return index < rows_.size() || ended_ || error_; });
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

// Hands the rows over as they are read: the first batches small, so that the first page's rows
// come at once, then larger (the other side woken less often); a batch also goes after a while
// however few it holds, so that rows read slowly still come.
class Batches {
public:
    explicit Batches(RowFeed& feed) : feed_(feed) { clock_.start(); }
    void add(QVector<QVariant> row)
    {
        batch_.push_back(std::move(row));
        if (batch_.size() >= limit_ || clock_.elapsed() >= kLongestWaitMs)
            handOver();
    }
    void handOver()
    {
        if (!batch_.empty())
            feed_.append(batch_);
        limit_ = std::min(limit_ * 2, kLargest);
        clock_.restart();
    }

private:
    static constexpr size_t kLargest = 4096;
    static constexpr qint64 kLongestWaitMs = 50;
    RowFeed& feed_;
    std::vector<QVector<QVariant>> batch_;
    size_t limit_ = 64;
    QElapsedTimer clock_;
};

QStringList fieldsOf(const Query& query)
{
    QStringList fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    return fields;
}

// SQLite gives a statement's rows as it steps through it.
void readStepping(RowsJob& job, Connection& connection, const RowsStatement& statement, RowFeed& feed,
                  const std::function<void()>& begun)
{
    Query query(connection, statement.sql, statement.params);
    const QStringList fields = fieldsOf(query);
    const int columns = int(fields.size());
    feed.begin(fields);
    if (begun)
        begun();
    Batches batches(feed);
    for (qsizetype read = 0; query.next(); ++read) {
        // Rows the driver already holds are not interrupted in the database.
        if (read % 1024 == 1023 && cancelled(job))
            return;
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = query.value(i);
        batches.add(std::move(row));
    }
    batches.handOver();
    feed.end();
}

// A query PostgreSQL can read through a cursor.
bool readsThroughACursor(const QString& sql)
{
    static const QRegularExpression query(QStringLiteral("^\\s*(\\(|select\\b|with\\b|values\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch();
}

// PostgreSQL hands a statement's whole result over at once: read through a cursor instead, a
// batch at a time, the first small (the first page's rows) and then larger. A cursor also asks the
// planner for a plan that gives its first rows soon.
void readByCursor(RowsJob& job, Connection& connection, const RowsStatement& statement, RowFeed& feed,
                  const std::function<void()>& begun)
{
    QString sql = statement.sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    std::optional<Transaction> transaction(std::in_place, connection);
    try {
        Query declare(connection, QStringLiteral("DECLARE exq_linhas NO SCROLL CURSOR FOR ") + sql, statement.params);
    } catch (const DbError&) {
        // Refused as it was planned: the statement run as it stands gives the error its own text
        // would (the user sees it as on the program's connection).
        transaction.reset();
        readStepping(job, connection, statement, feed, begun);
        return;
    }
    int batch = 100;
    for (bool first = true;; first = false) {
        Query fetch(connection, QStringLiteral("FETCH FORWARD %1 FROM exq_linhas").arg(batch));
        const int columns = fetch.columnCount();
        if (first)
            feed.begin(fieldsOf(fetch));
        std::vector<QVector<QVariant>> rows;
        rows.reserve(size_t(batch));
        while (fetch.next()) {
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = fetch.value(i);
            rows.push_back(std::move(row));
        }
        const bool last = rows.size() < size_t(batch);
        feed.append(rows);
        if (first && begun)
            begun();
        if (last)
            break;
        if (cancelled(job))
            return;
        batch = std::min(batch * 4, 12800);
    }
    {
        Query close(connection, QStringLiteral("CLOSE exq_linhas"));
    }
    transaction->commit();
    feed.end();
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
        }
        for (qsizetype i = 0; i < job.statements.size(); ++i) {
            if (cancelled(job))
                break;
            const RowsStatement& statement = job.statements.at(i);
            RowFeed& feed = *job.feeds[size_t(i)];
            const std::function<void()> begun = i == 0 ? job.begun : std::function<void()>();
            if (job.settings.engine == Engine::Postgres && readsThroughACursor(statement.sql))
                readByCursor(job, connection, statement, feed, begun);
            else
                readStepping(job, connection, statement, feed, begun);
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
