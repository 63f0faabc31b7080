#include "platform/db/SqliteSnapshotFile.h"

#include "platform/db/DbError.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace exq::db {

namespace {

// Files are read, compared and written out in steps of this size.
constexpr qint64 kStep = 8 * 1024 * 1024;
// Steps of a copy being written to disk at once.
constexpr qint64 kInFlight = 4;
// Compared in blocks of this size: SQLite's largest page, a multiple of every page size.
constexpr qint64 kBlock = 64 * 1024;
// Threads that compare a large file at once under the lock: one core reads the page cache at
// a fraction of the memory's speed, and every writer waits while they read.
constexpr int kThreads = 4;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

qint64 sizeOf(sqlite3_file* source)
{
    sqlite3_int64 size = 0;
    if (source->pMethods->xFileSize(source, &size) != SQLITE_OK)
        throw DbError(QStringLiteral("Não foi possível ler o tamanho de um arquivo do banco de dados."));
    return size;
}

// Runs `work` for each step of `bytes` on up to `threads` threads (numbered from 0); the first
// failure is thrown once all have stopped.
void forEachStep(qint64 bytes, int threads, const std::function<void(int thread, qint64 offset, qint64 amount)>& work)
{
    const qint64 steps = (bytes + kStep - 1) / kStep;
    threads = static_cast<int>(std::min<qint64>(threads, steps));
    std::atomic<qint64> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::atomic_flag failureTaken = ATOMIC_FLAG_INIT;
    const auto run = [&](int thread) {
        for (qint64 step = next++; step < steps && !stop; step = next++) {
            try {
                work(thread, step * kStep, std::min(kStep, bytes - step * kStep));
            } catch (...) {
                stop = true;
                if (!failureTaken.test_and_set())
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(run, i);
    run(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

// SQLite's unix file reads with pread, which needs nothing else of the handle: several
// threads may read one file at once.
void readSource(sqlite3_file* source, char* into, qint64 amount, qint64 offset)
{
    const int rc = source->pMethods->xRead(source, into, static_cast<int>(amount), offset);
    if (rc != SQLITE_OK)
        throw DbError(
            QStringLiteral("Não foi possível ler o banco de dados para a cópia (erro %1 do SQLite).").arg(rc));
}

} // namespace

SqliteSnapshotFile::SqliteSnapshotFile(const QString& target) : target_(target)
{
    fd_ = ::open(QFile::encodeName(target).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw DbError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(target, systemError()));
}

SqliteSnapshotFile::~SqliteSnapshotFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void SqliteSnapshotFile::copy(sqlite3_file* source)
{
    const qint64 size = sizeOf(source);
    // The compare's memory, two steps for each of its threads, touched now and not under the
    // lock (with room for a small file to grow meanwhile).
    buffers_.clear();
    const int threads = size > kStep ? kThreads : 1;
    for (int i = 0; i < 2 * threads; ++i)
        buffers_.emplace_back(static_cast<int>(std::min(kStep, size + kBlock)), '\0');
    QByteArray& buffer = buffers_.front();
    for (qint64 offset = 0; offset < size; offset += kStep) {
        const qint64 amount = std::min(kStep, size - offset);
        readSource(source, buffer.data(), amount, offset);
        for (qint64 written = 0; written < amount;) {
            const ssize_t n =
                ::pwrite(fd_, buffer.constData() + written, static_cast<size_t>(amount - written), offset + written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target_, systemError()));
            written += n;
        }
        // This step starts for the disk while the steps before it are written; one that far
        // back is waited for: the program's own commits (each a few syncs) queue behind a few
        // steps of the copy at most, never behind a whole file, and the copy's pages are clean
        // in the page cache for the compare.
        ::sync_file_range(fd_, offset, amount, SYNC_FILE_RANGE_WRITE);
        const qint64 waited = offset - kInFlight * kStep;
        if (waited >= 0)
            ::sync_file_range(fd_, waited, kStep,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
    // The last steps too: the compare reads the copy's pages, and may write some, under the lock.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    copied_ = size;
}

void SqliteSnapshotFile::bringToInstant(sqlite3_file* source)
{
    const qint64 size = sizeOf(source);
    if (buffers_.empty())
        buffers_.resize(2);
    forEachStep(size, static_cast<int>(buffers_.size() / 2), [&](int thread, qint64 offset, qint64 amount) {
        for (QByteArray* buffer : {&buffers_[2 * thread], &buffers_[2 * thread + 1]})
            if (buffer->size() < amount)
                buffer->resize(amount);
        char* now = buffers_[2 * thread].data();
        char* copy = buffers_[2 * thread + 1].data();
        readSource(source, now, amount, offset);
        // What the copy holds of this step (nothing past its end).
        qint64 have = 0;
        const qint64 copyHas = std::clamp<qint64>(copied_ - offset, 0, amount);
        while (have < copyHas) {
            const ssize_t n = ::pread(fd_, copy + have, static_cast<size_t>(copyHas - have), offset + have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw DbError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(target_, systemError()));
            if (n == 0)
                break;
            have += n;
        }
        for (qint64 block = 0; block < amount; block += kBlock) {
            const qint64 length = std::min(kBlock, amount - block);
            if (block + length <= have && std::memcmp(now + block, copy + block, length) == 0)
                continue;
            for (qint64 written = 0; written < length;) {
                const ssize_t n = ::pwrite(fd_, now + block + written, static_cast<size_t>(length - written),
                                           offset + block + written);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    throw DbError(
                        QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target_, systemError()));
                written += n;
            }
        }
    });
    // A file that became shorter since the copy (SQLite gave pages back) ends where it ends now.
    if (copied_ > size && ::ftruncate(fd_, size) != 0)
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target_, systemError()));
    copied_ = size;
    buffers_.clear();
}

void SqliteSnapshotFile::finish()
{
    if (::fsync(fd_) != 0)
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1 no disco: %2").arg(target_, systemError()));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1 no disco: %2").arg(target_, systemError()));
}

} // namespace exq::db
