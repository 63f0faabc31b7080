#include "platform/db/SqlGridModel.h"

#include "platform/db/Dialect.h"
#include "platform/db/SchemaStamp.h"

#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlRecord>
#include <optional>
#include <utility>

namespace exq::db {

SqlGridModel::SqlGridModel(QObject* parent) : QSqlQueryModel(parent) {}

namespace {

// The key a statement of `text` is kept under: the schema's stamp as it is just before the
// statement is prepared, and the text.
QString keyOf(Connection& connection, const QString& text)
{
    return schemaStamp(connection, text) + u'\n' + text;
}

// Whether a kept statement may run again with `params`. PostgreSQL plans a prepared statement
// for the values of its first runs, then may keep one plan for any value: a name search's kept
// plan walks the whole name index for a rare name that the trigram index finds in milliseconds.
// A list's values pick its plan, so there a statement with values is prepared anew for each run,
// unless it is planned Generic: its one plan serves every value.
bool keptPlanServes(const Connection& connection, const SqlParams& params, Connection::Plan plan)
{
    return connection.engine() != Engine::Postgres || params.isEmpty() || plan == Connection::Plan::Generic;
}

} // namespace

void SqlGridModel::setSql(Connection& connection, const QString& sql, const SqlParams& params, Connection::Plan plan)
{
    const QString text = expandListParameters(sql, params);
    // The model keeps its own statement: it reads on as the grid scrolls, after the
    // connection's cached statements have moved on. The same text run again only binds and runs
    // it (SQLite saves the parse; on PostgreSQL only a text without values or planned Generic,
    // see keptPlanServes),
    // but never a statement of a connection closed since (its driver gone), nor one prepared
    // before the schema changed: SQLite's driver keeps the columns it read when it prepared and
    // would read a changed table's rows into rows of the old size. So the statement is kept
    // under its text and the schema's stamp as they were just before it was prepared.
    const QString key = keyOf(connection, text);
    const bool reuse = keptPlanServes(connection, params, plan) && shown_.reusable(connection, key);
    beginResetModel();
    try {
        {
            // Planned as asked, whatever the statement run before it left the session planning.
            std::optional<Connection::GenericPlans> generic;
            if (plan == Connection::Plan::Generic)
                generic.emplace(connection);
            else if (!params.isEmpty())
                connection.usePlan(Connection::Plan::ForValues);
            execute(shown_, connection, text, key, params, reuse);
        }
        appendedRows_.clear();
        givenColumns_.clear();
        setQuery(std::move(shown_.query));
        // The model's statement and this one are the same: kept for the next run.
        shown_.query = query();
        rowsShown_ = query();
        if (lastError().isValid())
            throw DbError(lastError().text());
    } catch (...) {
        shown_.forget();
        // A statement run again took the old rows with it: the list shows none.
        if (reuse) {
            appendedRows_.clear();
            givenColumns_.clear();
            setQuery(QSqlQuery(connection.database()));
        }
        ++columnsVersion_;
        endResetModel();
        throw;
    }
    ++columnsVersion_;
    applyPending();
    endResetModel();
}

int SqlGridModel::appendSql(Connection& connection, const QString& sql, const SqlParams& params, Connection::Plan plan)
{
    // The rows shown end where the statement's own rows end.
    while (QSqlQueryModel::canFetchMore())
        QSqlQueryModel::fetchMore();
    const QString text = expandListParameters(sql, params);
    const QString key = keyOf(connection, text);
    {
        std::optional<Connection::GenericPlans> generic;
        if (plan == Connection::Plan::Generic)
            generic.emplace(connection);
        else if (!params.isEmpty())
            connection.usePlan(Connection::Plan::ForValues);
        execute(appended_, connection, text, key, params,
                keptPlanServes(connection, params, plan) && appended_.reusable(connection, key));
    }
    QSqlQuery& q = appended_.query;
    const int columns = columnCount();
    if (q.record().count() != columns) {
        q.finish();
        throw DbError(QStringLiteral("As linhas acrescentadas à lista não têm as suas colunas."));
    }
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row << q.value(column);
        rows << row;
    }
    const QSqlError error = q.lastError();
    // Kept for the next run; SQLite's read of the result ends here.
    q.finish();
    if (error.isValid())
        throw DbError(error.text());
    if (rows.isEmpty())
        return 0;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    appendedRows_ << rows;
    endInsertRows();
    return static_cast<int>(rows.size());
}

void SqlGridModel::showRows(ReadRows rows, Shown how)
{
    QSqlRecord columns = std::move(rows.columns);
    columns.clearValues();
    // After rows of showRows under the same columns only the rows change: the model holds no
    // statement to let go, its captions stay as they are and the formats stay on their columns
    // (clearing the model drops the captions, which then cost a round to be set back). The
    // columns are compared whole, without their values: asking a record for each field's name
    // copies the field, value and all, which cost more than the reset itself.
    if (!givenColumns_.isEmpty() && columns == givenColumns_) {
        if (how == Shown::InPlaceWhenAsMany && !appendedRows_.isEmpty() && rows.rows.size() == appendedRows_.size()) {
            appendedRows_ = std::move(rows.rows);
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            return;
        }
        beginResetModel();
        appendedRows_ = std::move(rows.rows);
        endResetModel();
        return;
    }
    const QSqlRecord shown = record();
    bool sameColumns = shown.count() == columns.count();
    for (int i = 0; sameColumns && i < shown.count(); ++i)
        sameColumns = shown.fieldName(i) == columns.fieldName(i);
    // The captions set stay when the columns do, as a statement's stay when it runs again: a list
    // shown anew sets none of them again (each caption set lays the grid's header out anew).
    QList<QVariant> captions;
    if (sameColumns) {
        for (int i = 0; i < shown.count(); ++i) {
            const QVariant caption = QSqlQueryModel::headerData(i, Qt::Horizontal, Qt::DisplayRole);
            captions << (caption.typeId() == QMetaType::Int || caption.toString() == shown.fieldName(i) ? QVariant()
                                                                                                        : caption);
        }
    }
    beginResetModel();
    rowsShown_ = QSqlQuery();
    QSqlQueryModel::clear();
    givenColumns_ = std::move(columns);
    appendedRows_ = std::move(rows.rows);
    ++columnsVersion_;
    {
        // Within the reset, which tells the views of every caption.
        const QSignalBlocker quiet(this);
        for (int i = 0; i < captions.size(); ++i) {
            if (captions[i].isValid())
                QSqlQueryModel::setHeaderData(i, Qt::Horizontal, captions[i]);
        }
    }
    applyPending();
    endResetModel();
    // Kept for the next run; SQLite's read of a result not read to its end ends here.
    shown_.query.finish();
}

bool SqlGridModel::KeptStatement::reusable(Connection& connection, const QString& runKey) const
{
    return runKey == key && query.driver() != nullptr && query.driver() == connection.database().driver();
}

void SqlGridModel::KeptStatement::forget()
{
    query = QSqlQuery();
    key.clear();
}

void SqlGridModel::execute(KeptStatement& kept, Connection& connection, const QString& text, const QString& key,
                           const SqlParams& params, bool reuse)
{
    // A reused statement may still fail where a fresh one would not (PostgreSQL refuses a
    // prepared plan whose table another program changed since): then it is prepared again.
    QString ranKey = key;
    bool ran = run(kept, connection, text, params, reuse);
    if (!ran && reuse) {
        ranKey = keyOf(connection, text);
        ran = run(kept, connection, text, params, false);
    }
    if (!ran) {
        const QString error = errorText(kept.query);
        kept.forget();
        throw DbError(error);
    }
    kept.key = ranKey;
}

bool SqlGridModel::run(KeptStatement& kept, Connection& connection, const QString& text, const SqlParams& params,
                       bool reuse)
{
    if (!reuse) {
        readCurrentSchema(connection, text);
        kept.query = QSqlQuery(connection.database());
        kept.key.clear();
        if (!kept.query.prepare(text))
            return false;
    }
    bindParameters(kept.query, params);
    return kept.query.exec();
}

void SqlGridModel::queryChange()
{
    rowsShown_ = QSqlQuery();
}

void SqlGridModel::clear()
{
    beginResetModel();
    rowsShown_ = QSqlQuery();
    appendedRows_.clear();
    givenColumns_.clear();
    QSqlQueryModel::clear();
    ++columnsVersion_;
    endResetModel();
    // Kept for the next run; SQLite's read of a result not read to its end ends here.
    shown_.query.finish();
}

void SqlGridModel::applyPending()
{
    const QHash<int, QString> formatterNames = std::exchange(formatterNames_, {});
    const QHash<int, Qt::Alignment> alignments = std::exchange(alignments_, {});
    formatters_.clear();
    for (auto it = pendingFormatters_.cbegin(); it != pendingFormatters_.cend(); ++it) {
        const int column = columnOf(it.key());
        if (column >= 0) {
            formatters_.insert(column, it.value());
            formatterNames_.insert(column, it.key());
        }
    }
    for (auto it = pendingAlignments_.cbegin(); it != pendingAlignments_.cend(); ++it) {
        const int column = columnOf(it.key());
        if (column >= 0)
            alignments_.insert(column, it.value());
    }
    if (formatterNames != formatterNames_ || alignments != alignments_)
        ++formatsVersion_;
}

void SqlGridModel::setFormatter(const QString& column, Formatter formatter)
{
    pendingFormatters_.insert(column, std::move(formatter));
    ++formatsVersion_;
    applyPending();
}

void SqlGridModel::setAlignment(const QString& column, Qt::Alignment alignment)
{
    pendingAlignments_.insert(column, alignment);
    ++formatsVersion_;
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

int SqlGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : QSqlQueryModel::rowCount() + static_cast<int>(appendedRows_.size());
}

int SqlGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return givenColumns_.isEmpty() ? QSqlQueryModel::columnCount() : givenColumns_.count();
}

QSqlRecord SqlGridModel::record() const
{
    return givenColumns_.isEmpty() ? QSqlQueryModel::record() : givenColumns_;
}

QSqlRecord SqlGridModel::record(int row) const
{
    if (givenColumns_.isEmpty())
        return QSqlQueryModel::record(row);
    QSqlRecord r = givenColumns_;
    if (row >= 0 && row < rowCount())
        for (int column = 0; column < r.count(); ++column)
            r.setValue(column, cell(index(row, column)));
    return r;
}

QVariant SqlGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant header = QSqlQueryModel::headerData(section, orientation, role);
    // A column of showRows without a caption of its own is named after its field, as a
    // statement's is (QSqlQueryModel, knowing no field, would number it).
    const bool numbered = header.typeId() == QMetaType::Int;
    if (givenColumns_.isEmpty() || orientation != Qt::Horizontal || role != Qt::DisplayRole || !numbered ||
        section < 0 || section >= givenColumns_.count())
        return header;
    return givenColumns_.fieldName(section);
}

QVariant SqlGridModel::cell(const QModelIndex& index) const
{
    const qsizetype appended = index.row() - QSqlQueryModel::rowCount();
    if (!index.isValid() || appended < 0) {
        // A row shown is one the model has fetched, so no read goes past them here.
        if (index.isValid() && rowsShown_.isActive())
            return rowsShown_.seek(index.row()) ? rowsShown_.value(index.column()) : QVariant();
        return QSqlQueryModel::data(index, Qt::EditRole);
    }
    return appended < appendedRows_.size() ? appendedRows_[appended].value(index.column()) : QVariant();
}

QVariant SqlGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole) {
        const auto it = formatters_.constFind(index.column());
        if (it != formatters_.constEnd())
            return (*it)(cell(index));
    }
    if (role == Qt::TextAlignmentRole) {
        const auto it = alignments_.constFind(index.column());
        if (it != alignments_.constEnd())
            return QVariant::fromValue(*it | Qt::AlignVCenter);
    }
    // Both give the value as read (QSqlQueryModel::record(row) asks for EditRole).
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index);
    return QSqlQueryModel::data(index, role);
}

} // namespace exq::db
