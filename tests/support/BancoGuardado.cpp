/*
 * Saves the state of a test's database under a name and later puts it back over another test's
 * database. Both directions branch on the engine: SQLite pages go through copyAll between two open
 * connections, while PostgreSQL copies whole databases over a separate admin connection, with the
 * test's own connection closed meanwhile. The kept copies live in one process-wide Guardados, so a
 * restore finds only what the same process saved earlier.
 */
#include "tests/support/BancoGuardado.h"

#include "platform/db/BackgroundScalar.h"
#include "platform/db/StatementInterrupt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSet>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace exq::test {

namespace {

// Every page of every catalog of one connection over the other's.
void copyAll(db::Connection& from, db::Connection& to)
{
    QStringList schemas{QStringLiteral("main")};
    schemas << db::Connection::catalogs();
    for (const QString& schema : schemas) {
        const QByteArray name = schema.toUtf8();
        sqlite3_backup* backup = sqlite3_backup_init(db::sqliteHandleOf(to.database()), name.constData(),
                                                     db::sqliteHandleOf(from.database()), name.constData());
        if (!backup)
            throw std::runtime_error(std::string("SQLite copy: ") + sqlite3_errmsg(db::sqliteHandleOf(to.database())));
        // -1 copies all remaining pages in one step. The finish call must follow even a failed
        // step, because it releases the backup handle, so both results are checked only
        // afterwards.
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite copy of ") + name.toStdString() + ": " +
                                     sqlite3_errmsg(db::sqliteHandleOf(to.database())));
    }
}

// What the process keeps, closed when the run ends while the QApplication still stands: the
// SQLite copies, the PostgreSQL copies' names and the cluster's maintenance connection.
class Guardados : public ::testing::Environment {
public:
    static Guardados& get()
    {
        // GoogleTest takes ownership of the environment and calls its TearDown; the static
        // registers it just once, on first use.
        static auto* const environment = static_cast<Guardados*>(::testing::AddGlobalTestEnvironment(new Guardados));
        return *environment;
    }
    void TearDown() override
    {
        sqlite.clear();
        manutencao.reset();
    }
    db::Connection& admin()
    {
        if (!manutencao) {
            manutencao = std::make_unique<db::Connection>(QStringLiteral("exq_test_kept_admin"));
            manutencao->open(TestDatabase::postgresSettings(QStringLiteral("postgres")));
        }
        return *manutencao;
    }

    // Keyed by the caller's name, whereas the set below holds the database names derived by
    // nomeNoPostgres.
    std::map<QString, std::unique_ptr<db::Connection>> sqlite;
    QSet<QString> postgres;

private:
    std::unique_ptr<db::Connection> manutencao;
};

// Names of databases cannot be bound: made here from digits and hex.
QString nomeNoPostgres(const QString& nome)
{
    // With process id 4711 the result is exq_k_4711_ plus 12 hex digits. Hashing lets the caller's
    // name hold any characters, and the process id keeps parallel test processes on one cluster
    // apart.
    return QStringLiteral("exq_k_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha1).toHex().left(12)));
}

} // namespace

void GuardaBanco(db::Connection& conexao, const TestDatabase& banco, const QString& nome)
{
    db::BackgroundScalar::cancelAndWaitAll();
    Guardados& guardados = Guardados::get();
    if (conexao.engine() == db::Engine::Sqlite) {
        auto copia = std::make_unique<db::Connection>(QStringLiteral("exq_test_kept_") +
                                                      QString::number(guardados.sqlite.size()));
        copia->open(db::ConnectionSettings::sqlite(QStringLiteral(":memory:")));
        copyAll(conexao, *copia);
        // Stored only once the copy is complete: an exception from copyAll leaves the map as it
        // was.
        guardados.sqlite[nome] = std::move(copia);
        return;
    }
    // A database is copied only while no session is on it.
    const db::ConnectionSettings settings = banco.settings();
    const QString copia = nomeNoPostgres(nome);
    conexao.close();
    guardados.admin().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copia, settings.database));
    // Recorded after CREATE DATABASE succeeded, since RestauraBanco drops the test's database on
    // the strength of this entry.
    guardados.postgres.insert(copia);
    conexao.open(settings);
}

bool RestauraBanco(db::Connection& conexao, const TestDatabase& banco, const QString& nome)
{
    Guardados& guardados = Guardados::get();
    if (conexao.engine() == db::Engine::Sqlite) {
        const auto it = guardados.sqlite.find(nome);
        if (it == guardados.sqlite.end())
            return false;
        copyAll(*it->second, conexao);
        return true;
    }
    const QString copia = nomeNoPostgres(nome);
    // Checked before anything is closed or dropped, so a false return leaves the test's database
    // untouched.
    if (!guardados.postgres.contains(copia))
        return false;
    db::BackgroundScalar::cancelAndWaitAll();
    const db::ConnectionSettings settings = banco.settings();
    conexao.close();
    // The new database takes the old one's name, so the drop comes first, and the settings held by
    // banco stay valid, including for the drop in its destructor.
    guardados.admin().exec(QStringLiteral("DROP DATABASE ") + settings.database);
    guardados.admin().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(settings.database, copia));
    conexao.open(settings);
    return true;
}

} // namespace exq::test
