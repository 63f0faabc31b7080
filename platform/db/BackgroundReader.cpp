#include "platform/db/BackgroundReader.h"

#include "platform/app/ThreadPriority.h"
#include "platform/db/BackgroundScalar.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementGate.h"
#include "platform/db/StatementInterrupt.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <sqlite3.h>

namespace exq::db {

struct ReaderJob {
    quint64 serial = 0;
    ConnectionSettings settings;
    BackgroundReader::Work work;
};

// What the reader (on the asking thread) and its worker share, under `mutex`. As the PostgreSQL
// connection's gate, it keeps a dropped read's statements from going, and cancels one that went
// as the drop came.
struct ReaderThread : StatementGate {
    bool mayStart() override;
    void sent() override;

    QMutex mutex;
    QWaitCondition wake;   // the worker waits for a read or an order
    QWaitCondition closed; // an asking thread waits for the idle connection's close
    std::shared_ptr<ReaderJob> next;
    quint64 running = 0; // the read the worker runs (its serial), 0 when none
    bool cancelRunning = false;
    bool quit = false;
    bool closeIdle = false;
    // The connection: open, and the settings it was opened with.
    bool open = false;
    ConnectionSettings openWith;
    // What interrupts the statement running from another thread, while a read runs.
    StatementInterrupt interrupt;
    bool interruptSent = false;
    // The read running was dropped: SQLite's progress handler reads it while a statement runs,
    // so that a drop that came just before the statement started still stops it.
    std::atomic<bool> stop{false};
    int opened = 0;
    std::unique_ptr<QThread> thread;
    // Hands a read's end to the reader on its thread: its serial, its error, whether the error
    // came before the work ran.
    std::function<void(quint64, std::exception_ptr, bool)> answer;
};

namespace {

std::atomic<int> openConnections{0};

// Every reader's shared part, for the program's connection closing (closeReadersOf).
struct Readers {
    QMutex mutex;
    QList<std::weak_ptr<ReaderThread>> all;
};

Readers& readers()
{
    // Never destroyed: a reader may end as the program ends.
    static auto* all = new Readers;
    return *all;
}

// Under the reader's lock: interrupts the statement running, if any.
void interruptLocked(ReaderThread& t)
{
    t.stop = true;
    if (t.interrupt.send())
        t.interruptSent = true;
}

// Under the reader's lock: the running read was dropped.
bool cancelledLocked(const ReaderThread& t)
{
    return t.cancelRunning || t.quit;
}

} // namespace

bool ReaderThread::mayStart()
{
    const QMutexLocker lock(&mutex);
    return !cancelledLocked(*this);
}

void ReaderThread::sent()
{
    const QMutexLocker lock(&mutex);
    if (cancelledLocked(*this))
        interruptLocked(*this);
}

namespace {

int stopWhenDropped(void* reader)
{
    return static_cast<ReaderThread*>(reader)->stop.load() ? 1 : 0;
}

void noteInterrupt(ReaderThread& t, Connection& connection)
{
    StatementInterrupt interrupt(connection);
    if (interrupt.sqlite())
        sqlite3_progress_handler(interrupt.sqlite(), 1000, stopWhenDropped, &t);
    setStatementGate(connection, &t);
    const QMutexLocker lock(&t.mutex);
    t.interrupt = std::move(interrupt);
}

// Under the reader's lock.
void forgetInterruptLocked(ReaderThread& t, Connection& connection)
{
    setStatementGate(connection, nullptr);
    if (t.interrupt.sqlite())
        sqlite3_progress_handler(t.interrupt.sqlite(), 0, nullptr, nullptr);
    t.interrupt = {};
}

// Closes the worker's connection when it is open. Called with the reader's lock held; closing
// needs no lock.
void closeConnection(ReaderThread& t, Connection& connection, QMutexLocker<QMutex>& lock)
{
    if (!t.open)
        return;
    t.open = false;
    lock.unlock();
    connection.close();
    --openConnections;
    lock.relock();
}

// Runs one read on the worker's connection, opening it first when needed. Called with the
// reader's lock held; the work runs without it.
void runRead(ReaderThread& t, const ReaderJob& job, Connection& connection, QMutexLocker<QMutex>& lock)
{
    t.running = job.serial;
    t.cancelRunning = false;
    t.interruptSent = false;
    t.stop = false;
    std::exception_ptr error;
    bool workRan = false;
    // Settings of another session (another account, the clock pinned otherwise): a connection
    // of their own.
    if (t.open && !sameSession(t.openWith, job.settings))
        closeConnection(t, connection, lock);
    const bool mustOpen = !t.open;
    lock.unlock();
    try {
        if (mustOpen) {
            connection.open(job.settings);
            ++openConnections;
            {
                const QMutexLocker opened(&t.mutex);
                t.open = true;
                t.openWith = job.settings;
                ++t.opened;
            }
            prepareFurtherConnection(connection);
        }
        noteInterrupt(t, connection);
        const std::function<bool()> cancelled = [&t] {
            const QMutexLocker check(&t.mutex);
            return cancelledLocked(t);
        };
        if (!cancelled()) {
            workRan = true;
            job.work(connection, cancelled);
        }
    } catch (...) {
        error = std::current_exception();
    }
    lock.relock();
    forgetInterruptLocked(t, connection);
    // A failure may be the connection's own, and a cancel request may reach the session late:
    // the next read opens a connection anew.
    if (error || t.interruptSent)
        closeConnection(t, connection, lock);
    const bool dropped = cancelledLocked(t);
    t.running = 0;
    if (!dropped)
        t.answer(job.serial, error, error && !workRan);
}

void readerLoop(ReaderThread& t)
{
    // The window's thread comes first when the processors are short.
    lowerThisThreadsPriority();
    static std::atomic<quint64> serial{0};
    Connection connection(QStringLiteral("exq_background_reader_%1").arg(++serial));
    QMutexLocker lock(&t.mutex);
    for (;;) {
        while (!t.quit && !t.next && !t.closeIdle)
            t.wake.wait(&t.mutex);
        if (t.quit)
            break;
        if (t.closeIdle) {
            closeConnection(t, connection, lock);
            t.closeIdle = false;
            t.closed.wakeAll();
            continue;
        }
        const std::shared_ptr<ReaderJob> job = std::exchange(t.next, nullptr);
        runRead(t, *job, connection, lock);
    }
    closeConnection(t, connection, lock);
}

} // namespace

// Called as the program's connection closes (retireKeptConnectionsOf): the readers' idle
// connections to its database close with it (a test's database is dropped right after); a busy
// one closes once its read has ended.
void closeReadersOf(const ConnectionSettings& settings)
{
    QList<std::shared_ptr<ReaderThread>> alive;
    {
        Readers& all = readers();
        const QMutexLocker lock(&all.mutex);
        for (const std::weak_ptr<ReaderThread>& reader : std::as_const(all.all))
            if (std::shared_ptr<ReaderThread> t = reader.lock())
                alive.append(std::move(t));
    }
    for (const std::shared_ptr<ReaderThread>& t : std::as_const(alive)) {
        QMutexLocker lock(&t->mutex);
        if (!t->open || !sameAccount(t->openWith, settings))
            continue;
        t->closeIdle = true;
        t->wake.wakeOne();
        if (t->running != 0 || t->next)
            continue;
        while (t->closeIdle && !t->quit)
            t->closed.wait(&t->mutex);
    }
}

BackgroundReader::BackgroundReader(QObject* parent) : QObject(parent), thread_(std::make_shared<ReaderThread>())
{
    thread_->answer = [this](quint64 serial, std::exception_ptr error, bool beforeWork) {
        // Handed to this object's thread; a reader destroyed first has waited for its worker, and
        // the answers still queued for it go with it.
        QMetaObject::invokeMethod(
            this,
            [this, serial, error, beforeWork] {
                if (serial != serial_ || !reading_)
                    return;
                reading_ = false;
                error_ = error;
                connectionFailed_ = error && beforeWork;
                if (error)
                    Q_EMIT failed();
                else
                    Q_EMIT read();
            },
            Qt::QueuedConnection);
    };
    ReaderThread* t = thread_.get();
    thread_->thread.reset(QThread::create([t] { readerLoop(*t); }));
    thread_->thread->setObjectName(QStringLiteral("exq_background_reader"));
    thread_->thread->start();
    Readers& all = readers();
    const QMutexLocker lock(&all.mutex);
    all.all.append(thread_);
}

BackgroundReader::~BackgroundReader()
{
    ReaderThread& t = *thread_;
    {
        const QMutexLocker lock(&t.mutex);
        t.quit = true;
        t.next.reset();
        interruptLocked(t);
        t.wake.wakeOne();
    }
    // A quit that came between the worker's look at it and its statement's start found nothing
    // to interrupt: it is sent again until the worker has ended.
    while (!t.thread->wait(QDeadlineTimer(100))) {
        const QMutexLocker lock(&t.mutex);
        interruptLocked(t);
    }
    Readers& all = readers();
    const QMutexLocker lock(&all.mutex);
    all.all.removeIf(
        [this](const std::weak_ptr<ReaderThread>& reader) { return reader.expired() || reader.lock() == thread_; });
}

void BackgroundReader::start(const ConnectionSettings& settings, Work work)
{
    cancel();
    auto job = std::make_shared<ReaderJob>();
    job->serial = ++serial_;
    job->settings = settings;
    job->work = std::move(work);
    error_ = nullptr;
    connectionFailed_ = false;
    reading_ = true;
    const QMutexLocker lock(&thread_->mutex);
    thread_->next = std::move(job);
    thread_->wake.wakeOne();
}

void BackgroundReader::cancel()
{
    if (!reading_)
        return;
    reading_ = false;
    const QMutexLocker lock(&thread_->mutex);
    thread_->next.reset();
    if (thread_->running == serial_) {
        thread_->cancelRunning = true;
        interruptLocked(*thread_);
    }
}

bool BackgroundReader::connectionFailed() const
{
    return connectionFailed_;
}

void BackgroundReader::rethrow() const
{
    if (error_)
        std::rethrow_exception(error_);
    throw DbError(QStringLiteral("A consulta não terminou."));
}

int BackgroundReader::connectionsOpened() const
{
    const QMutexLocker lock(&thread_->mutex);
    return thread_->opened;
}

int BackgroundReader::connectionsOpen()
{
    return openConnections;
}

} // namespace exq::db
