#pragma once

#include "platform/db/DbError.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace exq::db {

class Dialect;
class ReadsAhead;
class SqliteUsage;

enum class Engine { Sqlite, Postgres };

// Where the one connection goes. SQLite keeps the main catalog in `sqliteFile` and each
// other catalog in a file beside it ("<base>.<catalog>.sqlite"); ":memory:" keeps all in memory.
struct ConnectionSettings {
    Engine engine = Engine::Sqlite;
    QString sqliteFile;
    QString host; // PostgreSQL host name, or the folder of its Unix socket
    int port = 0; // 0: the default port
    QString database;
    QString user;     // empty: the server's own rules (peer authentication, service file)
    QString password; // empty: libpq's password file; dropped once connected
    QString applicationName = QStringLiteral("Exequorio");
    // A server reached over TCP must present a certificate, for its host name, signed by
    // this root certificate (empty: libpq's own file). A Unix socket needs no TLS.
    QString rootCertificate;
    // PostgreSQL: how long a statement waits for a lock, and runs at most (0: no limit).
    int lockTimeoutMs = 15000;
    int statementTimeoutMs = 0;
    // The instant the server clock is pinned to once connected (Connection::pinClock); invalid:
    // the real clock. A further connection opened like the program's reads the same "now".
    QDateTime pinnedClock;

    static ConnectionSettings sqlite(const QString& file);
    static ConnectionSettings postgres(const QString& host, int port, const QString& database,
                                       const QString& user = {});
};

// The program's database connection. SQL text uses the common subset of both engines with
// named parameters (":name"); every value is bound, never pasted. Statements are prepared
// once per text and reused. Transactions nest: the outermost is a real transaction, the
// inner ones savepoints.
class Connection {
public:
    explicit Connection(QString connectionName = QStringLiteral("exq_main"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectionSettings& settings); // throws DbError
    void close();
    bool isOpen() const { return open_; }
    Engine engine() const { return engine_; }
    const Dialect& dialect() const;
    QSqlDatabase database() const;
    const QString& name() const { return name_; }

    // Runs a statement that returns no rows; gives the number of rows it touched.
    int exec(const QString& sql, const SqlParams& params = {});
    // First column of the first row, or Null when there is no row.
    QVariant scalar(const QString& sql, const SqlParams& params = {});
    // Runs a statement that may hold several separated by ";" (migrations, scripts).
    void execScript(const QString& script);
    // Statements were run on the database handle itself, past this connection (a deployment's
    // SQL file): every table counts as written (see writeStamp), and what the connection keeps
    // of the schema (prepared statements, text sizes) is read again.
    void markWrittenOutside();

    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }
    // The names the program's screens use for the same three operations.
    void BeginTrans() { begin(); }
    void CommitTrans() { commit(); }
    void RollbackTrans() { rollback(); }

    // For readers that keep the rows of seldom-changed tables while the session lasts: a number
    // that grows whenever a statement run here may have changed one of `tables` (names in lower
    // case, without a catalog): an INSERT, UPDATE, DELETE or TRUNCATE naming it, a script, a
    // schema change, a rollback, markWrittenOutside. Other sessions' writes are not seen here.
    quint64 writeStamp(const QStringList& tables) const;
    // The session this connection holds: a number that no other opening of a connection had.
    quint64 session() const { return session_; }

    // The server clock (fnDataServidor() in SQL), pinned to an instant for tests.
    QDateTime serverNow();
    void pinClock(const QDateTime& instant);
    void unpinClock();
    // The instant pinned; invalid while the clock is the real one.
    QDateTime pinnedClock() const { return pinnedInstant_; }

    // The catalogs that live beside the main one, as SQL text names them ("dbFolha.<table>").
    static const QStringList& catalogs();
    // The files of an embedded database whose main catalog is `mainFile`: that file first, then
    // one per catalog, in the order of catalogs().
    static QStringList sqliteFiles(const QString& mainFile);

    // SQLite: writes the database as it stands at one instant, every catalog with it, into new
    // files named as sqliteFiles(targetMainFile) says, readable by their owner only (a file
    // already there is refused). The files are copied first with no lock, then one read
    // transaction spans every file while the copy is compared with them and what changed since
    // is copied again: a transaction over several catalogs is in the copy whole or not at all,
    // and a writer waits only for the compare (reading both from the page cache, not writing
    // the copy to disk) instead of failing (within its busy time-out). The files are read
    // through SQLite's own handles: a file of the database opened and closed beside them would
    // drop this process's locks on it. Not within a transaction of this connection.
    void snapshotSqlite(const QString& targetMainFile);

    // The trigrams a SQLite search index (by its table's name as SQL names it) held in many
    // rows when FoldedSearch counted them: it need not count them again while the connection
    // stays open. Rows deleted since make a search slower at most, never its rows other.
    QSet<QString>& commonTrigrams(const QString& index) { return commonTrigrams_[index]; }

    // The result columns of a statement by name, without regard to case.
    class Columns {
    public:
        bool isEmpty() const { return names_.isEmpty(); }
        void fill(const QSqlQuery& query);
        int indexOf(const QString& name) const;

    private:
        QList<QString> names_;        // few columns: a scan beats hashing a lowered copy
        QHash<QString, int> lowered_; // many columns
    };

    struct CachedStatement;

    // A prepared statement borrowed from the cache (or made for this one use when the cached
    // one is busy); returned when the lease ends.
    class Lease {
    public:
        Lease(Connection* owner, QSqlQuery* query, CachedStatement* entry);
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        QSqlQuery& query() const { return *query_; }
        // Index of a result column by name without regard to case; -1 when there is none.
        // Kept with the cached statement, so a reader asks the driver for its columns once.
        int columnIndex(const QString& name) const;
        // The statement was prepared again: its columns are read again.
        void forgetColumns();

    private:
        Connection* owner_;
        QSqlQuery* query_;
        CachedStatement* entry_; // nullptr: the query is this lease's own
        mutable Columns ownColumns_;
    };
    // How PostgreSQL plans a statement the connection keeps prepared. ForValues: for the values
    // of each run, every run (the session's own mode): left to itself, PostgreSQL settles after
    // five runs on one plan for any value when that one looks no dearer, and a plan of a text
    // search or a range that looked so for any value read a whole index for a rare text. Generic:
    // one plan for every value, made at the statement's first run and kept while the connection
    // lasts; only for a statement whose best plan no value changes (fixed limits, keys probed by
    // an index), whose planning costs more than its run.
    enum class Plan { ForValues, Generic };
    // Prepares (or reuses) the statement, binds the parameters and runs it.
    Lease run(const QString& sql, const SqlParams& params, Plan plan = Plan::ForValues);

    // One read of several sent together (runTogether, ReadsAhead).
    struct Statement {
        QString sql;
        SqlParams params;
    };
    // Reads (SELECT or WITH texts) run together: on PostgreSQL all in one round trip (parsed when
    // new, bound and run in one pipeline with one sync), on SQLite one after another. The leases
    // come in the order given, each with its result, planned for its values. When one fails, its
    // error is thrown as that statement alone would throw it, and no lease is given: nothing is
    // half-read. Within a transaction the failure ends it, as it would alone; there writes go
    // together too (execTogether), and after a failure the caller's rollback undoes whichever
    // of them ran. Outside a transaction a list that holds a write runs one statement after
    // another.
    std::vector<Lease> runTogether(const QList<Statement>& statements);
    // Writes of one transaction run together as runTogether runs them (one round trip on
    // PostgreSQL, one after another on SQLite); the rows each one affected, in order. Throws
    // the first failure as runTogether does: the caller's rollback undoes them all.
    std::vector<int> execTogether(const QList<Statement>& statements);

    // PostgreSQL asks the session's plan_cache_mode at each run of a prepared statement; a
    // setting goes with the next statement sent. Outside a GenericPlans scope the session keeps the
    // mode of the last statement run (a search that runs statements planned Generic one after
    // another, or again, sets it once), and the connection sets it only before a run that needs
    // the other one; it knows what the session holds, also after a rollback undid a setting.
    // Code that runs a statement of its own (grid models) calls usePlan first: the session's mode
    // as `plan` says (within a GenericPlans scope the scope's stays). On SQLite it does nothing.
    void usePlan(Plan plan);

    // While it lives, PostgreSQL plans the connection's prepared statements Generic (see Plan):
    // a run of several such statements sets the session's mode once, instead of once for each,
    // and a statement run ForValues meanwhile still has its plan for its values. Code that keeps
    // a statement of its own (grid models) runs it in one to keep its plan. On SQLite it does
    // nothing. Its end sets the session's own mode back, also when a statement failed; within a
    // transaction that the failure ends, the rollback does (the scope lives inside the
    // transaction, or around its whole life).
    class GenericPlans {
    public:
        explicit GenericPlans(Connection& connection);
        ~GenericPlans();
        GenericPlans(const GenericPlans&) = delete;
        GenericPlans& operator=(const GenericPlans&) = delete;

    private:
        Connection& connection_;
    };

private:
    friend class ReadsAhead;
    // The statement of `sql` from the cache (prepared when new), its values bound, ready to run;
    // `reused` says it was prepared before.
    Lease ready(const QString& sql, const SqlParams& params, bool& reused);
    // Runs a leased statement; throws its error.
    void runLeased(Lease& lease, const QString& sql, const SqlParams& params, bool reused);
    // The plan mode a run planned for its values needs, and what sets it back after (see run).
    template <typename Run> void plansForValuesAround(Run&& runIt);
    void openSqlite(const ConnectionSettings& settings);
    void openPostgres(const ConnectionSettings& settings);
    void registerSqliteFunctions();
    sqlite3* sqliteHandle() const;
    void checkTexts(const QString& sql, const SqlParams& params);
    // What a run notes before it goes: the writes it may make, a schema change, a schema moved.
    void noteRun(const QString& sql);
    const QHash<QString, int>& textLimits(const QString& table); // column (lower case) -> characters
    void release(QSqlQuery* query, CachedStatement* entry);
    void execPlain(const QString& sql);
    // What the PostgreSQL session's plan_cache_mode is known to be.
    enum class SessionPlans { ForValues, Generic, Unknown };
    void setSessionPlans(SessionPlans plans);

public:
    struct CachedStatement {
        std::unique_ptr<QSqlQuery> query;
        bool busy = false;
        Columns columns; // filled at the first read by name
    };

private:
    void forgetStatements();

    QString name_;
    Engine engine_ = Engine::Sqlite;
    // The embedded database's share held while the connection is open (see SqliteUsage).
    std::unique_ptr<SqliteUsage> usage_;
    int depth_ = 0;
    bool open_ = false;
    // The GenericPlans scopes alive (PostgreSQL's session plans Generic while there is one).
    int genericPlanScopes_ = 0;
    SessionPlans sessionPlans_ = SessionPlans::ForValues;
    // The mode was set within the open transaction: a rollback may have undone it.
    bool plansSetInTransaction_ = false;
    std::unordered_map<QString, CachedStatement> cache_;
    QHash<QString, QHash<QString, int>> textLimits_; // by table, lower case
    QHash<QString, QSet<QString>> commonTrigrams_;   // by index table
    // What noteWrites counted (see writeStamp): each table's writes and every table's at once.
    void noteWrites(const QString& sql);
    QHash<QString, quint64> tableWrites_;
    quint64 allWrites_ = 0;
    quint64 everyWrite_ = 0; // grows with each count above
    quint64 session_ = 0;
    ReadsAhead* ahead_ = nullptr; // the scope alive, if any

public:
    struct WriteTarget;

private:
    std::unordered_map<QString, std::shared_ptr<const WriteTarget>> writeTargets_; // by SQL text; null: no write
    // Read by the SQLite clock function through the pointer handed to SQLite.
    QString pinnedClock_;
    QDateTime pinnedInstant_;
};

// While it lives, reads the program is about to run are run already, together (see
// Connection::runTogether: one round trip on PostgreSQL): a run on the connection of the same text
// with the same values takes that result, once, instead of asking the server again. The program
// keeps its readers as they are and names beforehand what they will read. A statement run on the
// connection that may write, a rollback, a schema change or the connection's closing drops what
// is left unread, so a reader never sees rows older than its own run would. When the reads fail
// together outside a transaction, nothing is read ahead and each reader meets its error where it
// runs, as before; within a transaction the error is thrown here (the failure ended it). Scopes do
// not nest: an inner one reads nothing ahead.
class ReadsAhead {
public:
    ReadsAhead(Connection& connection, const QList<Connection::Statement>& statements);
    ~ReadsAhead();
    ReadsAhead(const ReadsAhead&) = delete;
    ReadsAhead& operator=(const ReadsAhead&) = delete;

private:
    friend class Connection;
    // The result of `sql` with `params`, read ahead and not taken yet.
    std::optional<Connection::Lease> take(const QString& sql, const SqlParams& params);

    Connection& connection_;
    bool owner_ = false; // the connection's scope (not an inner one)
    quint64 session_ = 0;
    quint64 writes_ = 0;
    QList<Connection::Statement> statements_;
    std::vector<std::optional<Connection::Lease>> results_;
};

// Commits on commit(); rolls back when it leaves scope first, also when an error passes.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

// A failed statement's error for the user: a Portuguese sentence for the kind of failure,
// then the engine's own text.
QString errorText(const QSqlQuery& query);

// For code that keeps a statement of its own (grid models): the list expansion and the
// value conversion that Connection::run applies.
QString expandListParameters(const QString& sql, const SqlParams& params);
void bindParameters(QSqlQuery& query, const SqlParams& params);

} // namespace exq::db
