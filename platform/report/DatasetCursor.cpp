/*
 * Opens a dataset on construction, copies its field names once, then serves values from the single
 * row that each next() call loads, so the dataset must outlive the cursor.
 */
#include "platform/report/DatasetCursor.h"

#include "platform/db/DbError.h"

namespace exq::report {

DatasetCursor::DatasetCursor(Dataset& dataset) : dataset_(dataset)
{
    dataset_.open();
    fields_ = dataset_.fields();
}

bool DatasetCursor::next()
{
    return dataset_.next(row_);
}

QVariant DatasetCursor::value(const QString& field) const
{
    // Case is ignored and the first match wins. Before next() has loaded a row, row_ is empty, so
    // a known field reads as Null.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i < row_.size() ? row_.at(i) : QVariant();
    throw exq::db::DbError(QStringLiteral("A consulta não tem a coluna %1.").arg(field));
}

QString DatasetCursor::text(const QString& field) const
{
    const QVariant v = value(field);
    return exq::db::isNull(v) ? QString() : v.toString();
}

qlonglong DatasetCursor::integer(const QString& field, qlonglong nullValue) const
{
    const QVariant v = value(field);
    return exq::db::isNull(v) ? nullValue : v.toLongLong();
}

} // namespace exq::report
