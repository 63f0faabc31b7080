#pragma once

#include <QHash>
#include <QString>

namespace exq::db {

class Connection;

// How many rows SQLite search-index queries matched on one connection (each count up to the cap
// its counter used), by FTS5 query, kept as long as no row can have changed since: neither this
// connection wrote (total_changes(), which also counts the triggers' writes) nor another one
// committed to the index's catalog (its data_version). Counts made inside a transaction are not
// kept: a rollback takes back rows without moving either number. A search that repeats a text, or
// shares its trigrams with an earlier one, then counts nothing again; any write makes every count
// of the connection be made anew, so none is ever stale.
class MatchCounts {
public:
    // The counts of `index` (as SQL names it: "fold_t_c" or "dbFolha.fold_t_c") true now; the
    // caller adds what it counts. Runs two small statements.
    static QHash<QString, qlonglong>& of(Connection& connection, const QString& index);
    // Drops a connection's counts (it closes: another database may be opened on it).
    static void forget(const Connection* connection);
};

} // namespace exq::db
