#pragma once

#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVarLengthArray>
#include <QVariant>
#include <initializer_list>
#include <optional>

namespace exq::db {

// A list of keys bound into "IN (:ids)": the data layer expands the placeholder into one
// bound parameter per key. An empty list matches nothing.
struct SqlList {
    QVariantList values;
    SqlList() = default;
    SqlList(std::initializer_list<QVariant> v) : values(v) {}
    template <typename T> static SqlList of(const QList<T>& items)
    {
        SqlList list;
        for (const T& item : items)
            list.values.append(QVariant::fromValue(item));
        return list;
    }
    // The same keys in the same order (a read ahead is taken by the same values).
    bool operator==(const SqlList& other) const { return values == other.values; }
};

// Named parameters of one SQL text, in the order given: {{":idPessoa", 12}, {":nm", name}}.
// The leading colon is optional.
class SqlParams {
public:
    // Most statements bind a handful of values: those stay off the heap.
    using Items = QVarLengthArray<QPair<QString, QVariant>, 6>;

    SqlParams() = default;
    SqlParams(std::initializer_list<QPair<QString, QVariant>> items);
    SqlParams& add(const QString& name, const QVariant& value);
    const Items& items() const { return items_; }
    bool isEmpty() const { return items_.isEmpty(); }

private:
    Items items_;
};

// LIKE patterns with %, _ and the escape character escaped. Use with " ESCAPE '\' ", which
// Dialect::likeEscape() spells, on both engines.
QString likeContains(const QString& text);
QString likeStartsWith(const QString& text);
QString likeEscaped(const QString& text);

// The stored forms shared by both engines: timestamps as "yyyy-MM-dd HH:mm:ss.zzz",
// dates as "yyyy-MM-dd", times as "HH:mm:ss". Qt's own conversions differ per driver, so
// the data layer converts every bound value itself.
QString storedDateTime(const QDateTime& value);
QString storedDate(const QDate& value);

// The value as it is bound: dates and times in their stored form, Booleans as 0/1,
// Money as its cents; everything else as it is.
QVariant toBindable(const QVariant& value);

// Readers of a column value that accept what either engine returns (PostgreSQL returns
// typed values, SQLite returns texts and integers).
QDateTime asDateTime(const QVariant& value);
QDate asDate(const QVariant& value);
// The day and time a stored form writes, as written: no local time is worked out (a time the
// clock skipped that night stays as stored, as PostgreSQL's TIMESTAMP keeps it). Nothing for a
// text in no stored form or whose digits make no valid day or time.
struct WrittenMoment {
    QDate date;
    QTime time;
};
std::optional<WrittenMoment> writtenMoment(QStringView text);
Money asMoney(const QVariant& value);
bool asBool(const QVariant& value);
inline bool isNull(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

} // namespace exq::db

Q_DECLARE_METATYPE(exq::db::SqlList)
