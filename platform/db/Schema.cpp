#include "platform/db/Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QCryptographicHash>
#include <QSet>
#include <algorithm>

namespace exq::db {

namespace {

std::vector<Migration>& migrationList()
{
    static std::vector<Migration> list;
    return list;
}

std::vector<View>& viewList()
{
    static std::vector<View> list;
    return list;
}

std::deque<SqlFunction>& functionList()
{
    static std::deque<SqlFunction> list;
    return list;
}

void ensureBookkeeping(Connection& c)
{
    c.execScript(c.dialect().expandTypes(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS exqMigracao (idMigracao VARCHAR(120) PRIMARY KEY, dtAplicacao {{DATETIME}});"
        "CREATE TABLE IF NOT EXISTS exqVisao (nmVisao VARCHAR(120) PRIMARY KEY, dsHash VARCHAR(64))")));
}

QSet<QString> appliedMigrations(Connection& c)
{
    QSet<QString> applied;
    Connection::Lease lease = c.run(QStringLiteral("SELECT idMigracao FROM exqMigracao"), {});
    while (lease.query().next())
        applied.insert(lease.query().value(0).toString());
    return applied;
}

void applyMigration(Connection& c, const Migration& m)
{
    Transaction tx(c);
    try {
        c.execScript(c.dialect().expandTypes(m.sql));
        const QString& own = c.engine() == Engine::Postgres ? m.postgresSql : m.sqliteSql;
        if (!own.isEmpty())
            c.execScript(c.dialect().expandTypes(own));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Falha ao atualizar o banco de dados (%1): %2").arg(m.id, e.text()));
    }
    c.exec(QStringLiteral("INSERT INTO exqMigracao (idMigracao, dtAplicacao) VALUES (:id, fnDataServidor())"),
           {{":id", m.id}});
    tx.commit();
}

// Creates the views, retrying those whose sources are not there yet until no more succeed.
void createViews(Connection& c, bool temporary)
{
    std::vector<const View*> pending;
    for (const View& v : viewList())
        pending.push_back(&v);
    QString lastError;
    while (!pending.empty()) {
        std::vector<const View*> failed;
        for (const View* v : pending) {
            Transaction tx(c);
            try {
                c.execScript(QStringLiteral("CREATE %1VIEW %2 AS %3")
                                 .arg(temporary ? QStringLiteral("TEMP ") : QString(), v->name, v->select));
                tx.commit();
            } catch (const DbError& e) {
                lastError = v->name + QStringLiteral(": ") + e.text();
                failed.push_back(v);
            }
        }
        if (failed.size() == pending.size())
            throw DbError(QStringLiteral("Falha ao criar a visão %1").arg(lastError));
        pending = std::move(failed);
    }
}

QString viewsHash()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const View& v : viewList()) {
        hash.addData(v.name.toUtf8());
        hash.addData(QByteArrayView("\n"));
        hash.addData(v.select.toUtf8());
        hash.addData(QByteArrayView("\n"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

void upgradeViews(Connection& c)
{
    if (c.engine() == Engine::Sqlite) {
        for (const View& v : viewList())
            c.execScript(QStringLiteral("DROP VIEW IF EXISTS temp.") + v.name);
        createViews(c, true);
        return;
    }
    const QString hash = viewsHash();
    const QVariant stored = c.scalar(QStringLiteral("SELECT dsHash FROM exqVisao WHERE nmVisao = '*'"));
    if (stored.toString() == hash)
        return;
    Transaction tx(c);
    for (auto it = viewList().rbegin(); it != viewList().rend(); ++it)
        c.execScript(QStringLiteral("DROP VIEW IF EXISTS ") + it->name + QStringLiteral(" CASCADE"));
    createViews(c, false);
    c.exec(QStringLiteral("DELETE FROM exqVisao WHERE nmVisao = '*'"));
    c.exec(QStringLiteral("INSERT INTO exqVisao (nmVisao, dsHash) VALUES ('*', :hash)"), {{":hash", hash}});
    tx.commit();
}

} // namespace

void Migrations::add(Migration migration) { migrationList().push_back(std::move(migration)); }

std::vector<Migration> Migrations::ordered()
{
    std::vector<Migration> list = migrationList();
    std::stable_sort(list.begin(), list.end(), [](const Migration& a, const Migration& b) { return a.id < b.id; });
    return list;
}

void Views::add(View view) { viewList().push_back(std::move(view)); }
const std::vector<View>& Views::all() { return viewList(); }

void SqlFunctions::add(SqlFunction function) { functionList().push_back(std::move(function)); }
const std::deque<SqlFunction>& SqlFunctions::all() { return functionList(); }

namespace {

void upgradeLocked(Connection& connection)
{
    if (connection.engine() == Engine::Postgres) {
        // The other catalogs are schemas of the same database.
        for (const QString& catalog : Connection::catalogs())
            connection.execScript(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + catalog);
    }
    ensureBookkeeping(connection);
    const QSet<QString> applied = appliedMigrations(connection);
    for (const Migration& m : Migrations::ordered()) {
        if (!applied.contains(m.id))
            applyMigration(connection, m);
    }
    upgradeViews(connection);
}

// Workstations that start at the same moment upgrade one after the other.
constexpr qint64 kUpgradeLock = 7213000;

} // namespace

void upgradeSchema(Connection& connection)
{
    if (connection.engine() != Engine::Postgres) {
        upgradeLocked(connection);
        return;
    }
    connection.scalar(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{":k", kUpgradeLock}});
    try {
        upgradeLocked(connection);
    } catch (...) {
        connection.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kUpgradeLock}});
        throw;
    }
    connection.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kUpgradeLock}});
}

} // namespace exq::db
