#pragma once

#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>

namespace exq::db {

// `(VALUES (:name0, 0), (:name1, 1), ...)`: the keys bound (as `name` followed by their place)
// beside their place in the list, columns column1 and column2 on both engines. A statement that
// joins it and orders by column2 writes its rows in the list's order, their generated keys too.
QString keysInOrder(const QString& name, const QList<int>& keys, SqlParams& params);

} // namespace exq::db
