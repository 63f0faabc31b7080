#include "platform/db/MatchCounts.h"

#include "platform/db/Connection.h"

#include <QMutex>

#include <unordered_map>

namespace exq::db {

namespace {

// More distinct queries than this on one index start its counts afresh: typed texts are few,
// but a connection may stay open for days.
constexpr qsizetype kKeptCounts = 4096;

struct IndexCounts {
    qlonglong changes = -1;
    qlonglong dataVersion = -1;
    QHash<QString, qlonglong> rows; // by FTS5 query
};

struct CountsByConnection {
    QMutex mutex;
    // A node's address stays while others come and go: each connection reads its own unlocked.
    std::unordered_map<const Connection*, QHash<QString, IndexCounts>> counts; // by index
};

CountsByConnection& countsBy()
{
    // Never destroyed: a connection may close while the program ends.
    static auto* byConnection = new CountsByConnection;
    return *byConnection;
}

} // namespace

QHash<QString, qlonglong>& MatchCounts::of(Connection& connection, const QString& index)
{
    // The catalog's name comes from a declared table's name, never from input.
    const qsizetype dot = index.indexOf(u'.');
    const QString catalog = dot < 0 ? QStringLiteral("main") : index.left(dot);
    const qlonglong changes = connection.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    const qlonglong dataVersion = connection.scalar(QStringLiteral("PRAGMA %1.data_version").arg(catalog)).toLongLong();
    CountsByConnection& by = countsBy();
    QHash<QString, IndexCounts>* ofConnection = nullptr;
    {
        const QMutexLocker lock(&by.mutex);
        ofConnection = &by.counts[&connection];
    }
    IndexCounts& counts = (*ofConnection)[index];
    if (connection.transactionDepth() > 0)
        counts = {}; // matches no later stamp: nothing counted now outlives the call
    else if (counts.changes != changes || counts.dataVersion != dataVersion || counts.rows.size() >= kKeptCounts)
        counts = {changes, dataVersion, {}};
    return counts.rows;
}

void MatchCounts::forget(const Connection* connection)
{
    CountsByConnection& by = countsBy();
    const QMutexLocker lock(&by.mutex);
    by.counts.erase(connection);
}

} // namespace exq::db
