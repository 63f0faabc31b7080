/*
 * Runs a statement as soon as the object is built and holds its lease, through which rows and
 * columns are then read. Typed reads by name go through value(column), which resolves the name
 * with indexOf before converting, so a wrong name throws instead of passing for Null. next() must
 * have returned true before a value is read.
 */
#include "platform/db/Query.h"

namespace exq::db {

Query::Query(Connection& connection, const QString& sql, const SqlParams& params) : lease_(connection.run(sql, params))
{
}

Query::Query(Connection& connection, const QString& sql, const SqlParams& params, Connection::Plan plan)
    : lease_(connection.run(sql, params, plan))
{
}

Query::Query(Connection::Lease lease) : lease_(std::move(lease)) {}

bool Query::next()
{
    return lease_->query().next();
}

QSqlRecord Query::record() const
{
    return lease_->query().record();
}

int Query::columnCount() const
{
    return lease_->query().record().count();
}

bool Query::hasColumn(const QString& column) const
{
    return lease_->columnIndex(column) >= 0;
}

int Query::indexOf(const QString& column) const
{
    const int index = lease_->columnIndex(column);
    if (index < 0)
        throw DbError(QStringLiteral("A consulta não tem a coluna %1.").arg(column));
    return index;
}

QVariant Query::value(const QString& column) const
{
    return lease_->query().value(indexOf(column));
}
QVariant Query::value(int index) const
{
    // No name is looked up here, so a position out of range throws nothing: QSqlQuery answers with
    // an invalid QVariant.
    return lease_->query().value(index);
}

QString Query::text(const QString& column) const
{
    const QVariant v = value(column);
    // The db:: is needed: inside the class a plain isNull finds the member that takes a column
    // name.
    return db::isNull(v) ? QString() : v.toString();
}

qlonglong Query::integer(const QString& column, qlonglong nullValue) const
{
    const QVariant v = value(column);
    // Only Null gives nullValue. Text that is not a number converts to 0, even when nullValue is
    // -1.
    return db::isNull(v) ? nullValue : v.toLongLong();
}

double Query::real(const QString& column, double nullValue) const
{
    const QVariant v = value(column);
    return db::isNull(v) ? nullValue : v.toDouble();
}

bool Query::flag(const QString& column) const
{
    return asBool(value(column));
}
QDateTime Query::dateTime(const QString& column) const
{
    return asDateTime(value(column));
}
QDate Query::date(const QString& column) const
{
    return asDate(value(column));
}
Money Query::money(const QString& column) const
{
    return asMoney(value(column));
}
bool Query::isNull(const QString& column) const
{
    return db::isNull(value(column));
}

} // namespace exq::db
