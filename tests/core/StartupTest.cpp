// Starting the program on a shared database: simultaneous starts, the first-administrator
// check, lock time-outs, and the workstations' least-privilege role.
#include "core/services/LoginServices.h"
#include "core/services/PapelDaEstacao.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/services/RightsServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace exq::test {
namespace {

using db::Connection;
using db::ConnectionSettings;
using db::DbError;
using db::Engine;

QString uniqueName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// A database of its own on the engine under test: a file in a temporary folder, or an empty
// PostgreSQL database dropped afterwards.
class SharedDatabase {
public:
    explicit SharedDatabase(Engine engine) : engine_(engine)
    {
        if (engine_ == Engine::Postgres) {
            name_ = uniqueName(QStringLiteral("exq_ini_"));
            Connection admin(QStringLiteral("exq_start_admin"));
            admin.open(TestDatabase::postgresSettings(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("CREATE DATABASE ") + name_);
        }
    }
    ~SharedDatabase()
    {
        if (engine_ != Engine::Postgres)
            return;
        try {
            Connection admin(QStringLiteral("exq_start_admin"));
            admin.open(TestDatabase::postgresSettings(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (...) {
        }
    }
    ConnectionSettings settings(const QString& user = {}) const
    {
        if (engine_ == Engine::Sqlite)
            return ConnectionSettings::sqlite(folder_.filePath(QStringLiteral("inicio.sqlite")));
        ConnectionSettings s = TestDatabase::postgresSettings(name_);
        if (!user.isEmpty())
            s.user = user;
        return s;
    }

private:
    Engine engine_;
    QTemporaryDir folder_;
    QString name_;
};

// What a start does with the database: the owner's upgrade (the embedded database, or the
// administrator's set-up on a server) or a workstation's check, then the first-administrator
// check of the login dialog. Runs `count` of them at once; gives each one's error, if any.
QStringList startTogether(const SharedDatabase& database, int count, bool owner)
{
    QStringList errors;
    std::mutex mutex;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            try {
                Connection c(QStringLiteral("exq_start_%1").arg(i));
                c.open(database.settings());
                ++ready;
                while (ready < count)
                    std::this_thread::yield();
                if (owner)
                    db::upgradeSchema(c);
                else
                    db::checkSchema(c);
                PreparaPrimeiroAcesso(c, QStringLiteral("Inicial#2026"));
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    return errors;
}

class Startup : public DbTest {};

TEST_P(Startup, SimultaneousStartsAllSucceedOnAFreshAndOnAMigratedDatabase)
{
    for (const int count : {2, 4}) {
        SCOPED_TRACE(count);
        SharedDatabase database(engine());
        // Fresh: every start finds an empty database (on a server, the administrators' set-up).
        EXPECT_EQ(startTogether(database, count, true), QStringList());
        Connection c(QStringLiteral("exq_start_check"));
        c.open(database.settings());
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuario")).toInt(), 1);
        const int operations = c.scalar(QStringLiteral("SELECT COUNT(*) FROM segOperacao")).toInt();
        EXPECT_GT(operations, 0);
        // Migrated, with operation codes to add again: every start synchronises them.
        c.exec(QStringLiteral("DELETE FROM segOperacaoGrupo"));
        c.exec(QStringLiteral("DELETE FROM segOperacao"));
        EXPECT_EQ(startTogether(database, count, engine() == Engine::Sqlite), QStringList());
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM segOperacao")).toInt(), operations);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuario")).toInt(), 1);
    }
}

// A start on a database already up to date only reads: it succeeds while another program
// holds the write lock (SQLite, without waiting for it) and in a read-only session (PostgreSQL).
TEST_P(Startup, AStartOnADatabaseUpToDateOnlyReads)
{
    SharedDatabase database(engine());
    ASSERT_EQ(startTogether(database, 1, true), QStringList());
    Connection holder(QStringLiteral("exq_start_holder"));
    holder.open(database.settings());
    QSqlQuery hold(holder.database());
    if (engine() == Engine::Sqlite) {
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
    }

    Connection c(QStringLiteral("exq_start_reader"));
    c.open(database.settings());
    QSqlQuery readOnly(c.database());
    ASSERT_TRUE(readOnly.exec(engine() == Engine::Sqlite ? QStringLiteral("PRAGMA busy_timeout = 0")
                                                         : QStringLiteral("SET default_transaction_read_only = on")));
    EXPECT_NO_THROW({
        if (engine() == Engine::Sqlite)
            db::upgradeSchema(c);
        else
            db::checkSchema(c);
        direitos::SincronizaOperacoes(c);
        EXPECT_FALSE(PreparaPrimeiroAcesso(c, QStringLiteral("Inicial#2026")).criado);
    });
    if (engine() == Engine::Sqlite)
        hold.exec(QStringLiteral("ROLLBACK"));

    // An operation code missing from the database is still added, by a write of its own.
    c.close();
    c.open(database.settings());
    const int operations = c.scalar(QStringLiteral("SELECT COUNT(*) FROM segOperacao")).toInt();
    c.exec(QStringLiteral("DELETE FROM segOperacaoGrupo WHERE idOperacao = (SELECT MIN(idOperacao) FROM segOperacao)"));
    c.exec(QStringLiteral("DELETE FROM segOperacao WHERE idOperacao = (SELECT MIN(idOperacao) FROM segOperacao)"));
    direitos::SincronizaOperacoes(c);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM segOperacao")).toInt(), operations);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM segOperacao O WHERE NOT EXISTS (SELECT 1 FROM "
                                      "segOperacaoGrupo OG WHERE OG.idOperacao = O.idOperacao)"))
                  .toInt(),
              0);
}

// On a database that has users the check takes no lock: a session holding a user's row
// does not hold up a login.
TEST_P(Startup, TheFirstAdministratorCheckLocksOnlyAnEmptyTable)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "SQLite has one writer at a time anyway";
    ASSERT_TRUE(PreparaPrimeiroAcesso(db(), QStringLiteral("Inicial#2026")).criado);
    Connection other(QStringLiteral("exq_start_other"));
    other.open(TestDatabase::postgresSettings(db().database().databaseName()));
    other.begin();
    other.exec(QStringLiteral("UPDATE segUsuario SET dtUltimoAcesso = NULL"));
    db().exec(QStringLiteral("SET lock_timeout = 2000"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(PreparaPrimeiroAcesso(db(), QString()).criado);
    EXPECT_LT(timer.elapsed(), 1500);
    other.rollback();
}

TEST_P(Startup, ALockTimeOutGivesAPortugueseMessage)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "the embedded database has its busy time-out instead";
    Connection holder(QStringLiteral("exq_start_holder"));
    holder.open(TestDatabase::postgresSettings(db().database().databaseName()));
    holder.begin();
    holder.exec(QStringLiteral("LOCK TABLE tbgFilial IN ACCESS EXCLUSIVE MODE"));
    ConnectionSettings settings = TestDatabase::postgresSettings(db().database().databaseName());
    settings.lockTimeoutMs = 300;
    Connection waiting(QStringLiteral("exq_start_waiting"));
    waiting.open(settings);
    try {
        waiting.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial"));
        FAIL() << "the lock was waited for without end";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("O banco de dados não liberou a tempo os registros pedidos")))
            << e.text();
    }
    holder.rollback();
    EXPECT_EQ(waiting.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial")).toInt(), 0);
}

// A workstation that starts while another upgrades the database waits for the upgrade to
// end, however long it takes past the ordinary lock wait, and keeps its own time-outs after.
TEST_P(Startup, AStartWaitsForAnotherOnesUpgradePastTheOrdinaryLockWait)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "the embedded database takes its write lock step by step";
    const QString database = db().database().databaseName();
    std::atomic<bool> held{false};
    std::thread upgrader([&] {
        Connection other(QStringLiteral("exq_start_upgrader"));
        other.open(TestDatabase::postgresSettings(database));
        other.scalar(QStringLiteral("SELECT pg_advisory_lock(7213000)")); // the upgrade's lock
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        other.scalar(QStringLiteral("SELECT pg_advisory_unlock(7213000)"));
    });
    while (!held)
        std::this_thread::yield();
    ConnectionSettings settings = TestDatabase::postgresSettings(database);
    settings.lockTimeoutMs = 300;
    Connection waiting(QStringLiteral("exq_start_waiting"));
    waiting.open(settings);
    QElapsedTimer timer;
    timer.start();
    QString error;
    try {
        db::checkSchema(waiting);
    } catch (const DbError& e) {
        error = e.text();
    }
    const qint64 waited = timer.elapsed();
    upgrader.join();
    EXPECT_EQ(error, QString());
    EXPECT_GE(waited, 1000);
    EXPECT_EQ(waiting.scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
              QStringLiteral("300ms"));
}

// The workstations' role reads and writes data, but changes no schema and cannot touch the
// version table that tells every workstation what to install.
TEST_P(Startup, TheWorkstationRoleWritesDataButNeitherTheSchemaNorTheVersionTable)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "the embedded database has one owner";
    const QString role = uniqueName(QStringLiteral("exq_estacao_"));
    const QString account = role + QStringLiteral("_conta");
    PreparaPapelDaEstacao(db(), role);
    PreparaPapelDaEstacao(db(), role); // again after an upgrade: nothing fails
    db().exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(account, role));
    struct DropRoles {
        Connection& owner;
        QString role, account;
        ~DropRoles()
        {
            try {
                owner.exec(QStringLiteral("DROP OWNED BY %1, %2").arg(role, account));
                owner.exec(QStringLiteral("DROP ROLE %1").arg(account));
                owner.exec(QStringLiteral("DROP ROLE %1").arg(role));
            } catch (...) {
            }
        }
    } drop{db(), role, account};
    db().exec(QStringLiteral("INSERT INTO segSistema (nmSistema) VALUES ('Exequorio')"));

    {
        Connection workstation(QStringLiteral("exq_start_workstation"));
        ConnectionSettings settings = TestDatabase::postgresSettings(db().database().databaseName());
        settings.user = account;
        workstation.open(settings);
        EXPECT_NO_THROW(db::checkSchema(workstation));
        EXPECT_EQ(workstation.scalar(QStringLiteral("SELECT COUNT(*) FROM segSistema")).toInt(), 1);
        EXPECT_EQ(workstation.exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('FILIAL')")), 1);
        EXPECT_EQ(workstation.exec(QStringLiteral("UPDATE tbgFilial SET nmFilial = 'OUTRA'")), 1);
        const QStringList refused{
            QStringLiteral("CREATE TABLE tstDaEstacao (id INTEGER)"),
            QStringLiteral("CREATE TABLE dbFolha.tstDaEstacao (id INTEGER)"),
            QStringLiteral("ALTER TABLE tbgFilial ADD COLUMN dsExtra TEXT"),
            QStringLiteral("DROP TABLE tbgFilial"),
            QStringLiteral("CREATE VIEW vwDaEstacao AS SELECT 1 AS um"),
            QStringLiteral("INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4) "
                           "SELECT idSistema, 9, 9, 9, 9 FROM segSistema"),
            QStringLiteral("UPDATE segVersaoSistema SET dsArquivoOrigem1 = 'http://x'"),
            QStringLiteral("DELETE FROM segSistema"),
            QStringLiteral("INSERT INTO exqMigracao (idMigracao) VALUES ('x')"),
        };
        for (const QString& sql : refused) {
            try {
                workstation.exec(sql);
                ADD_FAILURE() << "the workstation could run: " << sql;
            } catch (const DbError& e) {
                EXPECT_TRUE(e.text().startsWith(QStringLiteral("O usuário do banco de dados não tem permissão")) ||
                            e.text().contains(QStringLiteral("must be owner")))
                    << sql << ": " << e.text();
            }
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM segVersaoSistema")).toInt(), 0);
}

TEST(WorkstationRole, ANameThatIsNotPlainIsRefusedBeforeAnythingRuns)
{
    Connection c(QStringLiteral("exq_start_unused"));
    EXPECT_THROW(PreparaPapelDaEstacao(c, QStringLiteral("x; DROP TABLE segUsuario")), DbError);
    EXPECT_THROW(PreparaPapelDaEstacao(c, QStringLiteral("Maiusculas")), DbError);
}

EXQ_INSTANTIATE_DB_TEST(Startup);

} // namespace
} // namespace exq::test

namespace exq::test {
namespace {

// A server reached over TCP must prove who it is with a certificate from the configured
// authority; scripts/test.sh starts the test cluster with TLS on 127.0.0.1.
TEST(PostgresTls, ATcpConnectionVerifiesTheServersCertificate)
{
    const QString target = qEnvironmentVariable("EXQ_TEST_PG_TLS");
    if (target.isEmpty())
        GTEST_SKIP() << "EXQ_TEST_PG_TLS is not set: run the tests through scripts/test.sh";
    // No root certificate of the user's own (~/.postgresql/root.crt) may help.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    auto settings = [&](const QString& rootCertificate) {
        ConnectionSettings s =
            ConnectionSettings::postgres(target.section(u':', 0, 0), target.section(u':', 1).toInt(),
                                         QStringLiteral("postgres"), qEnvironmentVariable("EXQ_TEST_PG_USER"));
        s.rootCertificate = rootCertificate;
        return s;
    };
    {
        Connection trusted(QStringLiteral("exq_tls_trusted"));
        ASSERT_NO_THROW(trusted.open(settings(qEnvironmentVariable("EXQ_TEST_PG_CA"))));
        EXPECT_TRUE(
            trusted.scalar(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).toBool());
    }
    for (const QString& root : {qEnvironmentVariable("EXQ_TEST_PG_OTHER_CA"), QString()}) {
        Connection refused(QStringLiteral("exq_tls_refused"));
        try {
            refused.open(settings(root));
            ADD_FAILURE() << "connected with root certificate '" << root.toStdString() << "'";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Não foi possível conectar ao servidor"))) << e.text();
        }
    }
}

} // namespace
} // namespace exq::test
