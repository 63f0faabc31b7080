#include "platform/db/BackgroundScalar.h"

#include "platform/app/ThreadPriority.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementGate.h"
#include "platform/db/StatementInterrupt.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <unordered_map>

namespace exq::db {

namespace {

struct OpenedSettings {
    QMutex mutex;
    std::unordered_map<const Connection*, ConnectionSettings> byConnection;
};

OpenedSettings& openedSettings()
{
    // Never destroyed: a connection may close while the program ends.
    static auto* settings = new OpenedSettings;
    return *settings;
}

} // namespace

// Ends the idle counting connections to the database of a connection that closed (below).
void retireKeptConnectionsOf(const ConnectionSettings& settings);
// Closes the screens' readers' idle connections to that database (BackgroundReader).
void closeReadersOf(const ConnectionSettings& settings);
// Ends the reports' idle reading connections to that database, or every one (BackgroundRows).
void retireKeptReadingsOf(const ConnectionSettings* settings);

// Called by Connection as it opens (with its settings) and closes (with none).
void noteConnectionSettings(const Connection* connection, const ConnectionSettings* settings)
{
    OpenedSettings& opened = openedSettings();
    QMutexLocker lock(&opened.mutex);
    if (!settings) {
        const auto it = opened.byConnection.find(connection);
        if (it == opened.byConnection.end())
            return;
        const ConnectionSettings closed = std::move(it->second);
        opened.byConnection.erase(it);
        lock.unlock();
        retireKeptConnectionsOf(closed);
        return;
    }
    ConnectionSettings kept = *settings;
    kept.password.clear();
    opened.byConnection[connection] = std::move(kept);
}

std::optional<ConnectionSettings> openedWith(const Connection& connection)
{
    OpenedSettings& opened = openedSettings();
    const QMutexLocker lock(&opened.mutex);
    const auto it = opened.byConnection.find(&connection);
    if (it == opened.byConnection.end())
        return std::nullopt;
    if (it->second.engine == Engine::Sqlite && it->second.sqliteFile == u":memory:")
        return std::nullopt;
    ConnectionSettings settings = it->second;
    // The clock as pinned now, not as it was when the connection opened.
    settings.pinnedClock = connection.pinnedClock();
    return settings;
}

bool sameAccount(const ConnectionSettings& a, const ConnectionSettings& b)
{
    return a.engine == b.engine && a.sqliteFile == b.sqliteFile && a.host == b.host && a.port == b.port &&
           a.database == b.database && a.user == b.user;
}

bool sameSession(const ConnectionSettings& a, const ConnectionSettings& b)
{
    return sameAccount(a, b) && a.password == b.password && a.applicationName == b.applicationName &&
           a.rootCertificate == b.rootCertificate && a.lockTimeoutMs == b.lockTimeoutMs &&
           a.statementTimeoutMs == b.statementTimeoutMs && a.pinnedClock == b.pinnedClock;
}

// As the PostgreSQL connection's gate, a cancelled job keeps its statement from going and cancels
// it when it went as the cancel came.
struct BackgroundJob : StatementGate {
    bool mayStart() override;
    void sent() override;

    ConnectionSettings settings;
    QString sql;
    SqlParams params;
    // Guards what the two threads share: the asking thread cancels, the worker says what may be
    // interrupted while its statement may run.
    QMutex mutex;
    bool cancelled = false;
    StatementInterrupt interrupt; // of the worker's connection while its statement may run
    // Read on the asking thread alone, as the answer arrives.
    QPointer<BackgroundScalar> owner;
};

namespace {

// How long a counting thread keeps its connection for the next count: opening one (and, on
// SQLite, making its views) costs tens of milliseconds, more than the count itself.
constexpr unsigned long kKeptFor = 5 * 60 * 1000;

// A thread that runs counts one after another on the one connection it keeps between them.
// After a count it waits, kept, for the next one asked with its settings; a count that failed
// or was cancelled ends it (a cancel request may still reach its session late, and a failure
// may be the connection's own), as does a wait of kKeptFor with nothing to do.
struct CountingThread {
    ConnectionSettings settings;
    QThread* thread = nullptr;
    QObject* relay = nullptr; // on the asking thread: the answers are handed back through it
    // Under keptMutex(): the job running, the job handed to the thread while it waits kept, or
    // the order to end.
    std::shared_ptr<BackgroundJob> current;
    std::shared_ptr<BackgroundJob> next;
    bool kept = false;
    bool retire = false;
    QWaitCondition wake;
};

// Guards each counting thread's `next`, `kept` and `retire`.
QMutex& keptMutex()
{
    // Never destroyed, nor the list below: a kept thread may still wait on them as the program ends.
    static auto* mutex = new QMutex;
    return *mutex;
}

// Work waiting for the counts to be answered (BackgroundScalar::afterCounts); run once.
struct CountWaiter {
    QPointer<QObject> context;
    std::function<void()> then;
};

// Every counting thread, busy or kept, the counts asked and not yet answered, and the work
// waiting for them. Touched on the asking (window's) thread only.
struct Threads {
    QList<std::shared_ptr<CountingThread>> all;
    int unanswered = 0;
    QList<std::shared_ptr<CountWaiter>> waiters;
};

Threads& threads()
{
    static auto* running = new Threads;
    return *running;
}

thread_local bool onCountingThread = false;

void runWaiter(CountWaiter& waiter)
{
    std::function<void()> then = std::exchange(waiter.then, {});
    if (then && waiter.context)
        then();
}

void releaseWaiters()
{
    const QList<std::shared_ptr<CountWaiter>> waiting = std::exchange(threads().waiters, {});
    for (const auto& waiter : waiting)
        runWaiter(*waiter);
}

bool cancelledJob(BackgroundJob& job)
{
    const QMutexLocker lock(&job.mutex);
    return job.cancelled;
}

// Under the job's lock: interrupts the statement running, if any (the value is dropped anyway).
void interruptLocked(BackgroundJob& job)
{
    job.interrupt.send();
}

} // namespace

bool BackgroundJob::mayStart()
{
    const QMutexLocker lock(&mutex);
    return !cancelled;
}

void BackgroundJob::sent()
{
    const QMutexLocker lock(&mutex);
    if (cancelled)
        interruptLocked(*this);
}

namespace {

// Runs one job on `connection`, opening it first when it is not open yet. Gives the value, or
// the error's text in `error`; `ok` says which.
QVariant runJob(BackgroundJob& job, Connection& connection, QString& error, bool& ok)
{
    ok = false;
    QVariant value;
    try {
        if (!cancelledJob(job)) {
            if (!connection.isOpen()) {
                connection.open(job.settings);
                prepareFurtherConnection(connection);
            }
            StatementInterrupt interrupt(connection, QStringLiteral("contagem"));
            setStatementGate(connection, &job);
            {
                const QMutexLocker lock(&job.mutex);
                job.interrupt = std::move(interrupt);
            }
            if (!cancelledJob(job)) {
                value = connection.scalar(job.sql, job.params);
                ok = true;
                if (const auto& hook = BackgroundScalar::beforeAnswer())
                    hook(job.sql);
            }
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    {
        // Nothing interrupts the connection once its statement has ended.
        setStatementGate(connection, nullptr);
        const QMutexLocker lock(&job.mutex);
        job.interrupt = {};
    }
    return value;
}

void cancelJob(BackgroundJob& job)
{
    const QMutexLocker lock(&job.mutex);
    if (job.cancelled)
        return;
    job.cancelled = true;
    interruptLocked(job);
}

// Hands the answer back to the asking thread, where `owner` says it unless it was cancelled or
// destroyed meanwhile.
void answer(CountingThread& counting, const std::shared_ptr<BackgroundJob>& job, const QVariant& value,
            const QString& error, bool ok)
{
    QMetaObject::invokeMethod(
        counting.relay,
        [job, value, error, ok] {
            --threads().unanswered;
            const QPointer<BackgroundScalar>& owner = job->owner;
            if (owner && !cancelledJob(*job)) {
                if (ok)
                    Q_EMIT owner->answered(value);
                else
                    Q_EMIT owner->failed(error);
            }
            // What waited for the counts runs on the next turn, the answer painted first, unless a
            // count asked meanwhile keeps it waiting.
            if (threads().unanswered == 0)
                QTimer::singleShot(0, QCoreApplication::instance(), [] {
                    if (threads().unanswered == 0)
                        releaseWaiters();
                });
        },
        Qt::QueuedConnection);
}

// The counting thread's body: the first job, then each job handed to it while kept.
void countingLoop(CountingThread& counting, std::shared_ptr<BackgroundJob> job)
{
    onCountingThread = true;
    // A list's count runs while the window shows and scrolls its first rows: the window's thread
    // comes first when the processors are short.
    lowerThisThreadsPriority();
    static std::atomic<quint64> serial{0};
    Connection connection(QStringLiteral("exq_background_%1").arg(++serial));
    while (job) {
        QString error;
        bool ok = false;
        const QVariant value = runJob(*job, connection, error, ok);
        const bool keep = ok && !cancelledJob(*job);
        {
            // Kept before the answer goes out: a count asked as soon as this one is answered
            // finds the thread and its connection.
            const QMutexLocker lock(&keptMutex());
            counting.kept = keep;
        }
        answer(counting, job, value, error, ok);
        const QMutexLocker lock(&keptMutex());
        counting.current.reset();
        job.reset();
        if (!keep)
            break;
        while (!counting.next && !counting.retire)
            if (!counting.wake.wait(&keptMutex(), kKeptFor))
                break;
        counting.kept = false;
        job = std::exchange(counting.next, nullptr);
        counting.current = job;
    }
    connection.close();
}

// A kept thread for `settings` takes the job, if there is one still waiting.
bool handOver(const std::shared_ptr<BackgroundJob>& job)
{
    for (const auto& counting : std::as_const(threads().all)) {
        if (!sameSession(counting->settings, job->settings))
            continue;
        const QMutexLocker lock(&keptMutex());
        if (!counting->kept || counting->next || counting->retire)
            continue;
        counting->next = job;
        counting->wake.wakeOne();
        return true;
    }
    return false;
}

void startThread(const std::shared_ptr<BackgroundJob>& job)
{
    auto counting = std::make_shared<CountingThread>();
    counting->settings = job->settings;
    counting->current = job;
    counting->relay = new QObject;
    CountingThread* raw = counting.get();
    counting->thread = QThread::create([raw, job] { countingLoop(*raw, job); });
    counting->thread->setObjectName(QStringLiteral("exq_background"));
    QObject::connect(counting->thread, &QThread::finished, counting->relay, [raw] {
        Threads& all = threads();
        for (qsizetype i = 0; i < all.all.size(); ++i) {
            if (all.all.at(i).get() != raw)
                continue;
            const std::shared_ptr<CountingThread> ended = all.all.takeAt(i);
            ended->thread->deleteLater();
            ended->relay->deleteLater();
            break;
        }
    });
    threads().all.append(counting);
    counting->thread->start();
}

// Ends the kept threads for `settings` (all of them when none is given) and waits for them;
// busy ones are left to end their count.
void retireKept(const ConnectionSettings* settings)
{
    QList<std::shared_ptr<CountingThread>> retiring;
    {
        const QMutexLocker lock(&keptMutex());
        for (const auto& counting : std::as_const(threads().all)) {
            if (settings && !sameAccount(counting->settings, *settings))
                continue;
            if (!counting->kept || counting->next)
                continue;
            counting->retire = true;
            counting->wake.wakeOne();
            retiring.append(counting);
        }
    }
    for (const auto& counting : std::as_const(retiring))
        counting->thread->wait();
}

void waitAtExit()
{
    BackgroundScalar::cancelAndWaitAll();
}

} // namespace

// Called by Connection as it closes: the program's connection closing ends the kept counting
// connections to its database (a test's database is dropped right after).
void retireKeptConnectionsOf(const ConnectionSettings& settings)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (onCountingThread || !app || QThread::currentThread() != app->thread())
        return;
    retireKept(&settings);
    closeReadersOf(settings);
    retireKeptReadingsOf(&settings);
}

BackgroundScalar::BackgroundScalar(ConnectionSettings settings, QString sql, SqlParams params, QObject* parent)
    : QObject(parent), job_(std::make_shared<BackgroundJob>())
{
    static const bool exitHook = [] {
        qAddPostRoutine(waitAtExit);
        return true;
    }();
    Q_UNUSED(exitHook);
    job_->settings = std::move(settings);
    job_->sql = std::move(sql);
    job_->params = std::move(params);
    job_->owner = this;
    ++threads().unanswered;
    if (!handOver(job_))
        startThread(job_);
}

BackgroundScalar::~BackgroundScalar()
{
    cancel();
}

void BackgroundScalar::cancel()
{
    cancelJob(*job_);
}

int BackgroundScalar::unanswered()
{
    return threads().unanswered;
}

int BackgroundScalar::threadsAlive()
{
    return static_cast<int>(threads().all.size());
}

void BackgroundScalar::cancelAndWaitAll()
{
    Threads& all = threads();
    for (const auto& counting : std::as_const(all.all)) {
        const QMutexLocker lock(&keptMutex());
        counting->retire = true;
        for (const auto& job : {counting->current, counting->next})
            if (job)
                cancelJob(*job);
        counting->wake.wakeOne();
    }
    const QList<std::shared_ptr<CountingThread>> ending = std::exchange(all.all, {});
    for (const auto& counting : ending) {
        counting->thread->wait();
        delete counting->relay;
        delete counting->thread;
    }
    all.unanswered = 0;
    retireKeptReadingsOf(nullptr);
}

void BackgroundScalar::afterCounts(QObject* context, std::chrono::milliseconds limit, std::function<void()> then)
{
    if (threads().unanswered == 0) {
        then();
        return;
    }
    auto waiter = std::make_shared<CountWaiter>(CountWaiter{context, std::move(then)});
    threads().waiters.append(waiter);
    QTimer::singleShot(limit, context, [waiter] {
        threads().waiters.removeOne(waiter);
        runWaiter(*waiter);
    });
}

std::function<void(const QString& sql)>& BackgroundScalar::beforeAnswer()
{
    static std::function<void(const QString& sql)> hook;
    return hook;
}

} // namespace exq::db
