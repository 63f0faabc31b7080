// The embedded database survives being killed: a child process is killed at random points
// of a transaction that writes two catalogs, and of a first migration; after each kill the
// files agree and the next start succeeds. Nearly all of the time goes to the children's
// starts (the loader), so the kills of each kind are dealt into batches, each a case of its
// own with its own random seed and database, that CTest runs side by side
// (tests/platform/CMakeLists.txt).
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>

using namespace exq::db;

namespace {

constexpr int kBatches = 4;
constexpr int kKillsPerBatch = 50;

// The child is built beside this test program (tests/platform/CMakeLists.txt).
QString childProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("exq_crash_child"));
}

// Starts the child; when `waitReady`, returns once it said it is ready.
void startChild(QProcess& child, const QString& mode, const QString& file, bool waitReady)
{
    child.start(childProgram(), {mode, file});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    if (waitReady) {
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
    }
}

void kill(QProcess& child)
{
    // A child that has already ended has no id any more: never signal id 0 (our own group).
    const qint64 pid = child.processId();
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    child.waitForFinished();
}

bool tableExists(Connection& c, const QString& schema, const QString& table)
{
    return !isNull(
        c.scalar(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = :t").arg(schema),
                 {{":t", table}}));
}

// Kills do not lose what the kernel already holds, so a memory file system tests the same
// thing as a disk, without the wait for each synchronous write.
QTemporaryDir crashFolder()
{
    if (QDir(QStringLiteral("/dev/shm")).exists()) {
        QTemporaryDir inMemory(QStringLiteral("/dev/shm/exq-falha-XXXXXX"));
        if (inMemory.isValid())
            return inMemory;
    }
    return QTemporaryDir();
}

void removeDatabase(const QTemporaryDir& folder)
{
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
}

class EmbeddedDatabaseCrash : public ::testing::TestWithParam<int> {};

TEST_P(EmbeddedDatabaseCrash, AKilledTransactionLeavesTheCatalogsInAgreement)
{
    QTemporaryDir folder = crashFolder();
    const QString file = folder.filePath(QStringLiteral("falha.sqlite"));
    std::mt19937 random(20261212 + static_cast<unsigned>(GetParam()));
    std::uniform_int_distribution<int> delayUs(0, 15000);
    qlonglong committed = 0;
    for (int kill_ = 0; kill_ < kKillsPerBatch; ++kill_) {
        QProcess child;
        startChild(child, QStringLiteral("transacoes"), file, true);
        QThread::usleep(static_cast<unsigned long>(delayUs(random)));
        kill(child);

        // The next start rolls back what the killed one left half-done.
        Connection c(QStringLiteral("exq_crash_check"));
        ASSERT_NO_THROW(c.open(ConnectionSettings::sqlite(file))) << "after kill " << kill_;
        const qlonglong main = c.scalar(QStringLiteral("SELECT COUNT(*) FROM falLinha")).toLongLong();
        const qlonglong folha = c.scalar(QStringLiteral("SELECT COUNT(*) FROM dbFolha.falLinha")).toLongLong();
        ASSERT_EQ(main, folha) << "after kill " << kill_;
        ASSERT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM falLinha P "
                                          "LEFT JOIN dbFolha.falLinha F ON F.n = P.n WHERE F.n IS NULL"))
                      .toLongLong(),
                  0)
            << "after kill " << kill_;
        ASSERT_GE(main, committed) << "a committed transaction was lost";
        committed = main;
    }
    EXPECT_GT(committed, 0) << "the child never committed: the kills came too early to test anything";
}

TEST_P(EmbeddedDatabaseCrash, AKilledFirstMigrationLeavesEveryRecordedStepWhole)
{
    QTemporaryDir folder = crashFolder();
    const QString file = folder.filePath(QStringLiteral("migracao.sqlite"));
    // How long a whole first migration takes from the child's word that it begins, so the
    // kills spread over all of it; the slowest of a few runs, so that a run timed at a quiet
    // moment does not leave the later ones' ends untouched.
    int wholeRunUs = 0;
    for (int run = 0; run < 3; ++run) {
        removeDatabase(folder);
        QProcess child;
        startChild(child, QStringLiteral("migracao"), file, true);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(child.waitForFinished(30000));
        wholeRunUs = std::max(wholeRunUs, static_cast<int>(timer.nsecsElapsed() / 1000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }

    std::mt19937 random(1212 + static_cast<unsigned>(GetParam()));
    std::uniform_int_distribution<int> delayUs(0, wholeRunUs);
    int partial = 0;
    for (int kill_ = 0; kill_ < kKillsPerBatch; ++kill_) {
        removeDatabase(folder);
        QProcess child;
        startChild(child, QStringLiteral("migracao"), file, true);
        QThread::usleep(static_cast<unsigned long>(delayUs(random)));
        kill(child);
        {
            Connection c(QStringLiteral("exq_crash_check"));
            ASSERT_NO_THROW(c.open(ConnectionSettings::sqlite(file))) << "after kill " << kill_;
            if (tableExists(c, QStringLiteral("main"), QStringLiteral("exqMigracao"))) {
                const int applied = c.scalar(QStringLiteral("SELECT COUNT(*) FROM exqMigracao")).toInt();
                partial += applied > 0 && applied < 12;
                for (int step = 1; step <= 12; ++step) {
                    const QString table = QStringLiteral("falPasso%1").arg(step, 2, 10, QLatin1Char('0'));
                    const bool recorded = !isNull(
                        c.scalar(QStringLiteral("SELECT 1 FROM exqMigracao WHERE idMigracao LIKE :id"),
                                 {{":id", QStringLiteral("20261212_16%1_%").arg(step, 2, 10, QLatin1Char('0'))}}));
                    for (const QString& schema :
                         {QStringLiteral("main"), QStringLiteral("dbFolha"), QStringLiteral("dbComercial")})
                        ASSERT_EQ(tableExists(c, schema, table), recorded)
                            << schema.toStdString() << "." << table.toStdString() << " after kill " << kill_;
                }
            }
        }
        // The next start finishes the work.
        QProcess next;
        startChild(next, QStringLiteral("migracao"), file, false);
        ASSERT_TRUE(next.waitForFinished(30000));
        ASSERT_EQ(next.exitCode(), 0) << "after kill " << kill_ << ": " << next.readAllStandardError().toStdString();
    }
    EXPECT_GT(partial, 0) << "no kill landed inside the migration";
}

INSTANTIATE_TEST_SUITE_P(Batch, EmbeddedDatabaseCrash, ::testing::Range(0, kBatches));

} // namespace
