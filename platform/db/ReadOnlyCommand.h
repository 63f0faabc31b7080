#pragma once

// Commands an administrator writes and the program runs to read one value: one SELECT
// statement, its parameters bound by position, run so that it cannot write and cannot run for
// longer than a time-out. Anything else is refused before the engine sees it.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace exq::db {

// Why the text is not a single SELECT statement (comments and a trailing ";" allowed), in
// Portuguese; empty when it is one.
QString readOnlyRefusal(const QString& sql);

// The distinct parameter names of the text (":idContrato"), in their order of first appearance
// outside quotes and comments.
QStringList parameterNames(const QString& sql);

// Runs the command with `values` bound to its parameters in order (missing ones Null) and gives
// the first row's `column` (an invalid QVariant for no row). PostgreSQL runs it in a read-only
// savepoint or transaction with a local statement time-out; SQLite with query_only on and a
// deadline that interrupts it; whatever happens, nothing it did stays and the caller's
// transaction goes on. A refused, failing or timed-out command throws DbError.
QVariant runReadOnly(Connection& connection, const QString& sql, const QList<QVariant>& values, const QString& column,
                     int timeoutMs);

} // namespace exq::db
