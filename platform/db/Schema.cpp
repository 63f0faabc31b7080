#include "platform/db/Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>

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

std::vector<std::function<void(Connection&)>>& synchroniserList()
{
    static std::vector<std::function<void(Connection&)>> list;
    return list;
}

// Another workstation's upgrade of a large database, or of any on a busy server or a slow disk,
// can take minutes: waiting for it is not the short lock wait after which a screen gives up, so
// the session's time-outs for waiting are lifted to this bound for that wait (milliseconds).
constexpr int kUpgradeWaitMs = 15 * 60 * 1000;

const QString kAskAdministrator =
    QStringLiteral("Peça ao administrador do sistema que atualize o banco de dados (exequorio --preparar-banco).");

bool bookkeepingExists(Connection& c)
{
    if (c.engine() == Engine::Postgres)
        return !isNull(c.scalar(QStringLiteral("SELECT to_regclass('exqmigracao')")));
    return !isNull(
        c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'exqMigracao'")));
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

QSet<QString> knownMigrations()
{
    QSet<QString> known;
    for (const Migration& m : migrationList())
        known.insert(m.id);
    return known;
}

// A newer version of the program has run steps this one does not know: upgrading its
// views or running its own steps on top could undo the newer work, so nothing is touched.
void refuseNewerDatabase(const QSet<QString>& applied)
{
    QStringList unknown = (applied - knownMigrations()).values();
    if (unknown.isEmpty())
        return;
    unknown.sort();
    throw DbError(QStringLiteral("Este banco de dados foi atualizado por uma versão mais nova do programa. "
                                 "Instale a versão mais recente do programa para usá-lo; nada foi alterado "
                                 "no banco de dados.\nPassos desconhecidos: %1")
                      .arg(unknown.mid(0, 5).join(QStringLiteral(", "))));
}

bool isRecorded(Connection& c, const QString& id)
{
    return !isNull(c.scalar(QStringLiteral("SELECT 1 FROM exqMigracao WHERE idMigracao = :id"), {{":id", id}}));
}

void runStatements(Connection& c, const Migration& m)
{
    try {
        c.execScript(c.dialect().expandTypes(m.sql));
        const QString& own = c.engine() == Engine::Postgres ? m.postgresSql : m.sqliteSql;
        if (!own.isEmpty())
            c.execScript(c.dialect().expandTypes(own));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Falha ao atualizar o banco de dados (%1): %2").arg(m.id, e.text()));
    }
}

void applyMigration(Connection& c, const Migration& m)
{
    Transaction tx(c);
    // Another program may have run this step while this one waited for the write lock.
    if (isRecorded(c, m.id))
        return;
    // A step split off an older one that is recorded ran with it.
    if (m.splitFrom.isEmpty() || !isRecorded(c, m.splitFrom))
        runStatements(c, m);
    c.exec(QStringLiteral("INSERT INTO exqMigracao (idMigracao, dtAplicacao) VALUES (:id, fnDataServidor())"),
           {{":id", m.id}});
    tx.commit();
}

// SQLite holds no lock across an upgrade: each step takes the write lock itself and checks
// again whether it still has to run. A start that finds steps missing while another start runs
// them waits for them one by one, and the busy handler, which polls, seldom finds the lock free
// in the instant between two of the other's steps: it waits out the other's whole upgrade,
// longer on a slow disk or a large database than the busy time-out after which a screen gives
// up. So the steps run with the busy time-out lifted to the upgrade's bound, as a server's
// upgrade lock is waited for; the session's own time-out is back once they end.
class WaitOutOtherUpgrades {
public:
    explicit WaitOutOtherUpgrades(Connection& connection) : connection_(connection)
    {
        if (connection_.engine() != Engine::Sqlite)
            return;
        previousMs_ = connection_.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
        setBusyTimeout(kUpgradeWaitMs);
    }
    ~WaitOutOtherUpgrades()
    {
        if (previousMs_ < 0)
            return;
        try {
            setBusyTimeout(previousMs_);
        } catch (...) {
            // Leaving through a failed step: the step's error is the one the caller sees.
        }
    }
    WaitOutOtherUpgrades(const WaitOutOtherUpgrades&) = delete;
    WaitOutOtherUpgrades& operator=(const WaitOutOtherUpgrades&) = delete;

private:
    // A number made here, not text from outside (a pragma takes no bound value).
    void setBusyTimeout(int ms) { connection_.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms)); }

    Connection& connection_;
    int previousMs_ = -1;
};

// Creates the views, retrying those whose sources are not there yet until no more succeed.
void createViews(Connection& c, std::vector<const View*> pending, bool temporary)
{
    QString lastError;
    while (!pending.empty()) {
        std::vector<const View*> failed;
        for (const View* v : pending) {
            // A temporary view lives in this connection alone: it needs no write lock on the
            // database files. A stored one runs in a savepoint, so that its failure leaves the
            // outer transaction usable.
            std::optional<Transaction> tx;
            if (!temporary)
                tx.emplace(c);
            try {
                c.execScript(QStringLiteral("CREATE %1VIEW %2 AS %3")
                                 .arg(temporary ? QStringLiteral("TEMP ") : QString(), v->name, v->select));
                if (tx)
                    tx->commit();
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

QString viewHash(const View& v)
{
    return QString::fromLatin1(QCryptographicHash::hash(v.select.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// "dbFolha.vwX" -> "dbfolha.vwx", "vwX" -> "public.vwx": how PostgreSQL names a view.
QString qualifiedName(const QString& name)
{
    const QString lowered = name.toLower();
    return lowered.contains(u'.') ? lowered : QStringLiteral("public.") + lowered;
}

QHash<QString, QString> storedViewHashes(Connection& c)
{
    QHash<QString, QString> stored;
    Connection::Lease lease = c.run(QStringLiteral("SELECT nmVisao, dsHash FROM exqVisao"), {});
    while (lease.query().next())
        stored.insert(lease.query().value(0).toString(), lease.query().value(1).toString());
    return stored;
}

// The views that use a view directly, as PostgreSQL names them.
QStringList dependentViews(Connection& c, const QString& qualified)
{
    QStringList names;
    Connection::Lease lease = c.run(QStringLiteral("SELECT DISTINCT dn.nspname || '.' || dc.relname FROM pg_depend d "
                                                   "JOIN pg_rewrite r ON r.oid = d.objid "
                                                   "JOIN pg_class dc ON dc.oid = r.ev_class "
                                                   "JOIN pg_namespace dn ON dn.oid = dc.relnamespace "
                                                   "WHERE d.refobjid = to_regclass(:name) AND dc.oid <> d.refobjid"),
                                    {{":name", qualified}});
    while (lease.query().next())
        names << lease.query().value(0).toString();
    return names;
}

// Replaces, view by view, those whose text changed, with the views of this program that use
// them. Never CASCADE: a view this program did not create that uses one of them stops the
// replacement, with nothing changed.
void upgradePostgresViews(Connection& c)
{
    const QHash<QString, QString> stored = storedViewHashes(c);
    QHash<QString, const View*> ours;
    for (const View& v : viewList())
        ours.insert(qualifiedName(v.name), &v);

    QList<QString> toReplace;
    for (const View& v : viewList()) {
        const QString name = qualifiedName(v.name);
        if (stored.value(v.name) != viewHash(v) ||
            isNull(c.scalar(QStringLiteral("SELECT to_regclass(:n)"), {{":n", name}})))
            toReplace << name;
    }
    if (toReplace.isEmpty())
        return;
    Transaction tx(c);
    for (qsizetype i = 0; i < toReplace.size(); ++i) {
        for (const QString& dependent : dependentViews(c, toReplace[i])) {
            if (!ours.contains(dependent)) {
                throw DbError(QStringLiteral("Não foi possível atualizar a visão %1: a visão %2, que esta versão do "
                                             "programa não conhece, depende dela. Nada foi alterado.")
                                  .arg(ours.value(toReplace[i])->name, dependent));
            }
            if (!toReplace.contains(dependent))
                toReplace << dependent;
        }
    }
    // Dependents first: a view is dropped once nothing left depends on it.
    QList<QString> pending = toReplace;
    while (!pending.isEmpty()) {
        QList<QString> blocked;
        for (const QString& name : pending) {
            bool used = false;
            for (const QString& dependent : dependentViews(c, name))
                used = used || pending.contains(dependent);
            if (used)
                blocked << name;
            else
                c.execScript(QStringLiteral("DROP VIEW IF EXISTS ") + name);
        }
        if (blocked.size() == pending.size())
            throw DbError(QStringLiteral("Não foi possível atualizar as visões: dependência circular entre %1.")
                              .arg(blocked.join(QStringLiteral(", "))));
        pending = blocked;
    }
    std::vector<const View*> views;
    for (const QString& name : toReplace)
        views.push_back(ours.value(name));
    createViews(c, views, false);
    c.exec(QStringLiteral("DELETE FROM exqVisao WHERE nmVisao = '*'"));
    for (const View* v : views) {
        c.exec(QStringLiteral("DELETE FROM exqVisao WHERE nmVisao = :nm"), {{":nm", v->name}});
        c.exec(QStringLiteral("INSERT INTO exqVisao (nmVisao, dsHash) VALUES (:nm, :hash)"),
               {{":nm", v->name}, {":hash", viewHash(*v)}});
    }
    tx.commit();
}

void upgradeViews(Connection& c)
{
    if (c.engine() == Engine::Postgres) {
        upgradePostgresViews(c);
        return;
    }
    // SQLite allows views across attached files only as temporary views: made at each connection.
    std::vector<const View*> views;
    for (const View& v : viewList()) {
        c.execScript(QStringLiteral("DROP VIEW IF EXISTS temp.") + v.name);
        views.push_back(&v);
    }
    createViews(c, views, true);
}

void runSynchronisers(Connection& c)
{
    for (const auto& synchronise : synchroniserList())
        synchronise(c);
}

void upgradeLocked(Connection& connection)
{
    const bool kept = bookkeepingExists(connection);
    const QSet<QString> applied = kept ? appliedMigrations(connection) : QSet<QString>();
    refuseNewerDatabase(applied);
    if (connection.engine() == Engine::Postgres) {
        // The other catalogs are schemas of the same database.
        for (const QString& catalog : Connection::catalogs())
            connection.execScript(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + catalog);
    }
    std::vector<Migration> missing;
    for (const Migration& m : Migrations::ordered()) {
        if (!applied.contains(m.id))
            missing.push_back(m);
    }
    {
        // A database to set up or steps to run: another start may be doing the same.
        std::optional<WaitOutOtherUpgrades> wait;
        if (!kept || !missing.empty())
            wait.emplace(connection);
        ensureBookkeeping(connection);
        for (const Migration& m : missing)
            applyMigration(connection, m);
    }
    upgradeViews(connection);
    runSynchronisers(connection);
}

void checkLocked(Connection& connection)
{
    if (!bookkeepingExists(connection))
        throw DbError(QStringLiteral("O banco de dados ainda não foi preparado para o programa. ") + kAskAdministrator);
    const QSet<QString> applied = appliedMigrations(connection);
    refuseNewerDatabase(applied);
    QStringList missing;
    for (const Migration& m : Migrations::ordered()) {
        if (!applied.contains(m.id))
            missing << m.id;
    }
    if (connection.engine() == Engine::Postgres) {
        const QHash<QString, QString> stored = storedViewHashes(connection);
        for (const View& v : viewList()) {
            if (!stored.contains(v.name))
                missing << v.name;
        }
    }
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("O banco de dados está desatualizado para esta versão do programa. ") +
                      kAskAdministrator + QStringLiteral("\nFaltam: ") + missing.mid(0, 5).join(QStringLiteral(", ")));
    if (connection.engine() == Engine::Sqlite)
        upgradeViews(connection);
    runSynchronisers(connection);
}

// Workstations that start at the same moment upgrade (or check) one after the other.
constexpr qint64 kUpgradeLock = 7213000;

void waitForUpgradeLock(Connection& connection)
{
    // Nobody else upgrading, as almost always: the lock at once, in one round trip.
    QVariant lockTimeout, statementTimeout;
    {
        Connection::Lease lease =
            connection.run(QStringLiteral("SELECT pg_try_advisory_lock(:k), current_setting('lock_timeout'), "
                                          "current_setting('statement_timeout')"),
                           {{":k", kUpgradeLock}});
        QSqlQuery& q = lease.query();
        if (!q.next())
            throw DbError(QStringLiteral("O servidor não respondeu ao pedido de trava da atualização."));
        if (q.value(0).toBool())
            return;
        lockTimeout = q.value(1);
        statementTimeout = q.value(2);
    }
    const auto setTimeouts = [&connection](const QVariant& lock, const QVariant& statement) {
        connection.scalar(QStringLiteral("SELECT set_config('lock_timeout', :l, false), "
                                         "set_config('statement_timeout', :s, false)"),
                          {{":l", lock}, {":s", statement}});
    };
    const QString upgradeWait = QString::number(kUpgradeWaitMs);
    setTimeouts(upgradeWait, upgradeWait);
    try {
        connection.scalar(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{":k", kUpgradeLock}});
    } catch (...) {
        setTimeouts(lockTimeout, statementTimeout);
        throw;
    }
    setTimeouts(lockTimeout, statementTimeout);
}

void underUpgradeLock(Connection& connection, const std::function<void(Connection&)>& work)
{
    if (connection.engine() != Engine::Postgres) {
        // SQLite: every step takes the write lock itself and checks again (WaitOutOtherUpgrades).
        work(connection);
        return;
    }
    waitForUpgradeLock(connection);
    try {
        work(connection);
    } catch (...) {
        connection.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kUpgradeLock}});
        throw;
    }
    connection.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kUpgradeLock}});
}

} // namespace

void Migrations::add(Migration migration)
{
    migrationList().push_back(std::move(migration));
}

std::vector<Migration> Migrations::ordered()
{
    std::vector<Migration> list = migrationList();
    std::stable_sort(list.begin(), list.end(), [](const Migration& a, const Migration& b) { return a.id < b.id; });
    // A split step that ran after its older step could be taken as run with it after an
    // interrupted upgrade.
    for (const Migration& m : list) {
        if (!m.splitFrom.isEmpty() && !(m.id < m.splitFrom))
            throw DbError(
                QStringLiteral("O passo %1 foi separado de %2 e deve vir antes dele.").arg(m.id, m.splitFrom));
    }
    return list;
}

void Views::add(View view)
{
    viewList().push_back(std::move(view));
}
const std::vector<View>& Views::all()
{
    return viewList();
}

void SqlFunctions::add(SqlFunction function)
{
    functionList().push_back(std::move(function));
}
const std::deque<SqlFunction>& SqlFunctions::all()
{
    return functionList();
}

void Synchronisers::add(std::function<void(Connection&)> synchroniser)
{
    synchroniserList().push_back(std::move(synchroniser));
}

void upgradeSchema(Connection& connection)
{
    underUpgradeLock(connection, upgradeLocked);
}

void checkSchema(Connection& connection)
{
    underUpgradeLock(connection, checkLocked);
}

void refuseForeignOrNewerDatabase(Connection& connection)
{
    if (!bookkeepingExists(connection))
        throw DbError(QStringLiteral("Este banco de dados não foi preparado por este programa."));
    refuseNewerDatabase(appliedMigrations(connection));
}

void prepareFurtherConnection(Connection& connection)
{
    if (connection.engine() == Engine::Sqlite)
        createViews(
            connection,
            [] {
                std::vector<const View*> views;
                for (const View& v : viewList())
                    views.push_back(&v);
                return views;
            }(),
            true);
}

} // namespace exq::db
