#include "platform/db/SqlGridModel.h"

#include "platform/db/Dialect.h"
#include "platform/db/SchemaStamp.h"

#include <QSqlError>
#include <QSqlRecord>

namespace exq::db {

SqlGridModel::SqlGridModel(QObject* parent) : QSqlQueryModel(parent) {}

void SqlGridModel::setSql(Connection& connection, const QString& sql, const SqlParams& params)
{
    const QString text = expandListParameters(sql, params);
    // The model keeps its own statement: it reads on as the grid scrolls, after the
    // connection's cached statements have moved on. The same text run again only binds and runs
    // it (SQLite saves the parse, PostgreSQL two round trips and the plan), but never a statement
    // of a connection closed since (its driver gone), nor one prepared before the schema
    // changed: SQLite's driver keeps the columns it read when it prepared and would read a
    // changed table's rows into rows of the old size. So the statement is kept under its text
    // and the schema's stamp as they were just before it was prepared.
    const QString key = schemaStamp(connection, text) + u'\n' + text;
    const bool reuse = key == statementText_ && statement_.driver() != nullptr &&
                       statement_.driver() == connection.database().driver();
    beginResetModel();
    try {
        // A reused statement may still fail where a fresh one would not (PostgreSQL refuses a
        // prepared plan whose table another program changed since): then it is prepared again.
        QString ranKey = key;
        bool ran = run(connection, text, params, reuse);
        if (!ran && reuse) {
            ranKey = schemaStamp(connection, text) + u'\n' + text;
            ran = run(connection, text, params, false);
        }
        if (!ran)
            throw DbError(errorText(statement_));
        statementText_ = ranKey;
        setQuery(std::move(statement_));
        // The model's statement and this one are the same: kept for the next run.
        statement_ = query();
        if (lastError().isValid())
            throw DbError(lastError().text());
    } catch (...) {
        statement_ = QSqlQuery();
        statementText_.clear();
        // A statement run again took the old rows with it: the list shows none.
        if (reuse)
            setQuery(QSqlQuery(connection.database()));
        endResetModel();
        throw;
    }
    applyPending();
    endResetModel();
}

bool SqlGridModel::run(Connection& connection, const QString& text, const SqlParams& params, bool reuse)
{
    if (!reuse) {
        readCurrentSchema(connection, text);
        statement_ = QSqlQuery(connection.database());
        statementText_.clear();
        if (!statement_.prepare(text))
            return false;
        statementText_ = text;
    }
    bindParameters(statement_, params);
    return statement_.exec();
}

void SqlGridModel::clear()
{
    QSqlQueryModel::clear();
    // Kept for the next run; SQLite's read of a result not read to its end ends here.
    statement_.finish();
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
