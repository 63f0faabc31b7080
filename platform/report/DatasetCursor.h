#pragma once

#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

namespace exq::report {

// Reads a dataset's rows forward by field name, with the data layer's conversions, as a screen
// reads a statement's rows with exq::db::Query: what a screen writes itself (a workbook) from
// rows read beforehand. A Null reads as "" or the value given; a field the rows lack throws
// exq::db::DbError, as the statement's would.
class DatasetCursor {
public:
    explicit DatasetCursor(Dataset& dataset);
    bool next();
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const { return exq::db::isNull(value(field)); }
    QString text(const QString& field) const;
    qlonglong integer(const QString& field, qlonglong nullValue = 0) const;
    Money money(const QString& field) const { return exq::db::asMoney(value(field)); }
    QDate date(const QString& field) const { return exq::db::asDate(value(field)); }

private:
    Dataset& dataset_;
    QStringList fields_;
    Row row_;
};

} // namespace exq::report
