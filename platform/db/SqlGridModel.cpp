#include "platform/db/SqlGridModel.h"

#include "platform/db/Dialect.h"

#include <QSqlError>
#include <QSqlRecord>

namespace exq::db {

SqlGridModel::SqlGridModel(QObject* parent) : QSqlQueryModel(parent) {}

void SqlGridModel::setSql(Connection& connection, const QString& sql, const SqlParams& params)
{
    // The model keeps its own statement: it reads on as the grid scrolls, after the
    // connection's cached statements have moved on.
    QSqlQuery query(connection.database());
    if (!query.prepare(expandListParameters(sql, params)))
        throw DbError(errorText(query));
    bindParameters(query, params);
    if (!query.exec())
        throw DbError(errorText(query));
    setQuery(std::move(query));
    if (lastError().isValid())
        throw DbError(lastError().text());
    applyPending();
}

void SqlGridModel::applyPending()
{
    formatters_.clear();
    alignments_.clear();
    for (auto it = pendingFormatters_.cbegin(); it != pendingFormatters_.cend(); ++it) {
        const int column = columnOf(it.key());
        if (column >= 0)
            formatters_.insert(column, it.value());
    }
    for (auto it = pendingAlignments_.cbegin(); it != pendingAlignments_.cend(); ++it) {
        const int column = columnOf(it.key());
        if (column >= 0)
            alignments_.insert(column, it.value());
    }
}

void SqlGridModel::setFormatter(const QString& column, Formatter formatter)
{
    pendingFormatters_.insert(column, std::move(formatter));
    applyPending();
}

void SqlGridModel::setAlignment(const QString& column, Qt::Alignment alignment)
{
    pendingAlignments_.insert(column, alignment);
    applyPending();
}

int SqlGridModel::columnOf(const QString& column) const
{
    return record().indexOf(column);
}

QVariant SqlGridModel::value(int row, const QString& column) const
{
    return record(row).value(column);
}

QVariant SqlGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole) {
        const auto it = formatters_.constFind(index.column());
        if (it != formatters_.constEnd())
            return (*it)(QSqlQueryModel::data(index, Qt::EditRole));
    }
    if (role == Qt::TextAlignmentRole) {
        const auto it = alignments_.constFind(index.column());
        if (it != alignments_.constEnd())
            return QVariant::fromValue(*it | Qt::AlignVCenter);
    }
    return QSqlQueryModel::data(index, role);
}

} // namespace exq::db
