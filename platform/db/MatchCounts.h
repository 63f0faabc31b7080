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
// A connection that closes leaves its counts to the next one opened on the same file, stamped
// with the file as it was before the first of them was made (its identity, last write and the
// header's commit counter): they are taken only while that stamp has not moved, so a commit by
// any connection in between leaves them unused. Databases in memory keep theirs to themselves.
class MatchCounts {
public:
    // The counts of `index` (as SQL names it: "fold_t_c" or "dbFolha.fold_t_c") true now; the
    // caller adds what it counts. Runs two small statements.
    static QHash<QString, qlonglong>& of(Connection& connection, const QString& index);
    // Drops a connection's counts (it closes: another database may be opened on it), leaving
    // them to the next connection to the same file.
    static void forget(const Connection* connection);
};

} // namespace exq::db
