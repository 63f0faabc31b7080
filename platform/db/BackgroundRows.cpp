#include "platform/db/BackgroundRows.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementGate.h"
#include "platform/db/StatementInterrupt.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSqlRecord>

#include <atomic>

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
    // Written by the reader, read by the asking thread once the reader has ended.
    std::vector<StatementRows> rows;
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

// Interrupts the statement running, if any.
void interrupt(RowsJob& job)
{
    const QMutexLocker lock(&job.mutex);
    job.interrupt.send();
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
        for (const RowsStatement& statement : std::as_const(job.statements)) {
            if (cancelled(job))
                break;
            StatementRows read;
            Query query(connection, statement.sql, statement.params);
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                read.fields << record.fieldName(i);
            const int columns = int(read.fields.size());
            while (query.next()) {
                // Rows the driver already holds are not interrupted in the database.
                if (read.rows.size() % 1024 == 1023 && cancelled(job))
                    break;
                QVector<QVariant> row(columns);
                for (int i = 0; i < columns; ++i)
                    row[i] = query.value(i);
                read.rows.push_back(std::move(row));
            }
            job.rows.push_back(std::move(read));
        }
    } catch (...) {
        job.error = std::current_exception();
    }
    forgetInterrupt(job, connection);
    connection.close();
}

} // namespace background_rows

BackgroundRows::BackgroundRows(ConnectionSettings settings, QList<RowsStatement> statements, QObject* parent)
    : QObject(parent), job_(std::make_shared<RowsJob>())
{
    job_->settings = std::move(settings);
    job_->statements = std::move(statements);
    std::shared_ptr<RowsJob> job = job_;
    thread_.reset(QThread::create([job] { background_rows::readAll(*job); }));
    thread_->setObjectName(QStringLiteral("exq_background_rows"));
    // Answered on this object's thread once the reader has ended (its results are then whole).
    connect(thread_.get(), &QThread::finished, this, [this] {
        if (finished_ || background_rows::cancelled(*job_))
            return;
        finished_ = true;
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
    {
        const QMutexLocker lock(&job_->mutex);
        if (job_->cancelled)
            return;
        job_->cancelled = true;
    }
    background_rows::interrupt(*job_);
}

bool BackgroundRows::connectionFailed() const
{
    return job_->error && !job_->opened;
}

std::vector<StatementRows> BackgroundRows::takeRows()
{
    return std::exchange(job_->rows, {});
}

void BackgroundRows::rethrow() const
{
    if (job_->error)
        std::rethrow_exception(job_->error);
    throw DbError(QStringLiteral("A consulta não terminou."));
}

} // namespace exq::db
