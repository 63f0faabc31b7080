#include "platform/db/BackgroundScalar.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSqlDriver>
#include <QThread>

#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>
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

// Called by Connection as it opens (with its settings) and closes (with none).
void noteConnectionSettings(const Connection* connection, const ConnectionSettings* settings)
{
    OpenedSettings& opened = openedSettings();
    const QMutexLocker lock(&opened.mutex);
    if (!settings) {
        opened.byConnection.erase(connection);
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
    return it->second;
}

struct BackgroundJob {
    ConnectionSettings settings;
    QString sql;
    SqlParams params;
    // Guards what the two threads share: the asking thread cancels, the worker says what may be
    // interrupted while its statement may run.
    QMutex mutex;
    bool cancelled = false;
    sqlite3* sqlite = nullptr;
    PGcancel* postgres = nullptr; // libpq's cancel request for the worker's session
};

namespace {

// The threads still running, each with its job, and the object on the asking thread that gets
// their answers. Touched on the asking (window's) thread only.
struct Worker {
    std::shared_ptr<BackgroundJob> job;
    QObject* relay = nullptr;
};

QHash<QThread*, Worker>& workers()
{
    static QHash<QThread*, Worker> running;
    return running;
}

bool cancelledJob(BackgroundJob& job)
{
    const QMutexLocker lock(&job.mutex);
    return job.cancelled;
}

sqlite3* sqliteOf(const Connection& connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("O driver SQLite não expôs sua conexão."));
    return *static_cast<sqlite3* const*>(handle.data());
}

// A cancel request for the session: sent from any thread, it needs neither the session nor
// another connection (libpq opens one of its own to the server).
PGcancel* postgresCancelOf(const Connection& connection)
{
    const QVariant handle = connection.database().driver()->handle();
    // Qt's driver names the handle by libpq's struct tag.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        throw DbError(QStringLiteral("O driver PostgreSQL não expôs sua conexão."));
    PGcancel* cancel = PQgetCancel(*static_cast<PGconn* const*>(handle.data()));
    if (!cancel)
        throw DbError(QStringLiteral("O PostgreSQL não deu como cancelar a contagem."));
    return cancel;
}

// Under the job's lock: interrupts the statement running, if any.
void interruptLocked(BackgroundJob& job)
{
    if (job.sqlite)
        sqlite3_interrupt(job.sqlite);
    if (job.postgres) {
        char error[256];
        PQcancel(job.postgres, error, sizeof error); // not cancelled: the value is dropped anyway
    }
}

// The worker: opens its connection, runs the statement unless cancelled, closes and removes the
// connection. Gives the value, or the error's text in `error`.
QVariant runJob(BackgroundJob& job, QString& error, bool& ok)
{
    static std::atomic<quint64> serial{0};
    ok = false;
    Connection connection(QStringLiteral("exq_background_%1").arg(++serial));
    QVariant value;
    try {
        if (!cancelledJob(job)) {
            connection.open(job.settings);
            prepareFurtherConnection(connection);
            sqlite3* sqlite = nullptr;
            PGcancel* postgres = nullptr;
            if (job.settings.engine == Engine::Sqlite)
                sqlite = sqliteOf(connection);
            else
                postgres = postgresCancelOf(connection);
            {
                const QMutexLocker lock(&job.mutex);
                job.sqlite = sqlite;
                job.postgres = postgres;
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
        // Nothing interrupts the connection once it begins to close.
        const QMutexLocker lock(&job.mutex);
        job.sqlite = nullptr;
        if (job.postgres)
            PQfreeCancel(job.postgres);
        job.postgres = nullptr;
    }
    connection.close();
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

void waitAtExit()
{
    BackgroundScalar::cancelAndWaitAll();
}

} // namespace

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

    auto* relay = new QObject;
    QPointer<BackgroundScalar> owner(this);
    std::shared_ptr<BackgroundJob> job = job_;
    QThread* thread = QThread::create([job, relay, owner] {
        QString error;
        bool ok = false;
        const QVariant value = runJob(*job, error, ok);
        QMetaObject::invokeMethod(
            relay,
            [job, owner, value, error, ok] {
                if (!owner || cancelledJob(*job))
                    return;
                if (ok)
                    Q_EMIT owner->answered(value);
                else
                    Q_EMIT owner->failed(error);
            },
            Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("exq_background"));
    QObject::connect(thread, &QThread::finished, relay, [thread, relay] {
        workers().remove(thread);
        thread->deleteLater();
        relay->deleteLater();
    });
    workers().insert(thread, {job_, relay});
    thread->start();
}

BackgroundScalar::~BackgroundScalar()
{
    cancel();
}

void BackgroundScalar::cancel()
{
    cancelJob(*job_);
}

int BackgroundScalar::running()
{
    return static_cast<int>(workers().size());
}

void BackgroundScalar::cancelAndWaitAll()
{
    const QHash<QThread*, Worker> all = std::exchange(workers(), {});
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        cancelJob(*it.value().job);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        it.key()->wait();
        delete it.value().relay;
        delete it.key();
    }
}

std::function<void(const QString& sql)>& BackgroundScalar::beforeAnswer()
{
    static std::function<void(const QString& sql)> hook;
    return hook;
}

} // namespace exq::db
