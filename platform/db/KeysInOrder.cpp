/*
 * Builds a VALUES list as SQL text and adds its keys to the caller's params in the same pass.
 */
#include "platform/db/KeysInOrder.h"

#include <QStringList>

namespace exq::db {

QString keysInOrder(const QString& name, const QList<int>& keys, SqlParams& params)
{
    const QString marker = name.startsWith(u':') ? name : u':' + name;
    QStringList rows;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Without the cast PostgreSQL would type the bare parameter as text; marker ":k" at i = 2
        // gives "(CAST(:k2 AS INTEGER), 2)".
        rows << QStringLiteral("(CAST(%1%2 AS INTEGER), %2)").arg(marker).arg(i);
        params.add(marker + QString::number(i), keys[i]);
    }
    return QStringLiteral("(VALUES %1)").arg(rows.join(QStringLiteral(", ")));
}

} // namespace exq::db
