#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <vector>

namespace exq::db {

class Connection;

// One step of the schema. `id` orders the steps ("20261212_1300_core_session"): pick the
// date and time of writing, so that modules written apart keep a stable order. `sql` runs
// on both engines after type expansion (see Dialect::expandTypes); `postgresSql` and
// `sqliteSql` hold what only one engine needs (PostgreSQL functions, for instance).
// A step that has run is never edited: add a new one.
//
// `splitFrom` moves statements of a step that has run to another module (a table's one home)
// without running them twice: the statements leave the older step and form this one, whose id
// sorts before it. A database that recorded the older step ran them with it, so this step is
// only recorded there; a new database runs both.
struct Migration {
    QString id;
    QString sql;
    QString postgresSql = {};
    QString sqliteSql = {};
    QString splitFrom = {};
};

// A view of the schema, kept apart from the steps because SQLite allows views across the
// attached catalogs only as temporary views: on SQLite every view is created at each
// connection, on PostgreSQL it is recreated when its text changes. Views may use each
// other in any registration order.
struct View {
    QString name;
    QString select;
};

// A SQL function that SQLite computes in C++. Its PostgreSQL twin is written in a migration
// (postgresSql) and must give the same results; test both.
//
// A function that reads tables gives `query` instead of `body`: one SELECT whose parameters
// ?1, ?2, ... take the arguments; the function gives the first column of its first row (Null
// without rows). SQLite runs it on the connection that called the function.
struct SqlFunction {
    QString name;
    int argc;
    std::function<QVariant(const QVariantList&)> body;
    bool deterministic = true;
    QString query = {};
};

class Migrations {
public:
    static void add(Migration migration);
    static std::vector<Migration> ordered();
};

class Views {
public:
    static void add(View view);
    static const std::vector<View>& all();
};

class SqlFunctions {
public:
    static void add(SqlFunction function);
    // References stay valid: the connection hands them to SQLite.
    static const std::deque<SqlFunction>& all();
};

// Data the program keeps in step with its code (the operation codes, for instance). Each
// synchroniser writes idempotently (INSERT ... ON CONFLICT DO NOTHING) and runs after the
// schema is upgraded or checked, under the same lock, so simultaneous starts never collide.
class Synchronisers {
public:
    static void add(std::function<void(Connection&)> synchroniser);
};

// Brings the connected database up to date: runs the steps it has not run, in order, each
// in a transaction of its own (all its catalogs commit together), then replaces the views
// whose text changed, then runs the synchronisers. Workstations that start at the same
// moment upgrade one after the other. A database that holds a step this program does not
// know (written by a newer version) is refused before anything is changed.
void upgradeSchema(Connection& connection);

// What a workstation does instead of upgrading a server database it does not own: checks
// that every step and view is there (else asks for the administrator), refuses a newer
// database, and runs the synchronisers. Changes no schema.
void checkSchema(Connection& connection);

// Refuses (DbError) a database that is not one of this program's (no schema bookkeeping) or
// that holds a step this program does not know (written by a newer version). Reads only.
void refuseForeignOrNewerDatabase(Connection& connection);

// What a further connection to a database already upgraded or checked needs before it reads
// as the program's own does: on SQLite the views, which live in each connection (they span
// the attached files); nothing on PostgreSQL. Writes nothing to the database.
void prepareFurtherConnection(Connection& connection);

} // namespace exq::db
