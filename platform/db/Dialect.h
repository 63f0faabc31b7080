#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace exq::db {

// The few SQL fragments in which SQLite and PostgreSQL differ. SQL text is written once in
// their common subset; where an idiom differs, ask the connection's dialect for it:
//   conn.dialect().addDays("F.dtVencimento", ":dias")
// Add a helper here when a new idiom is needed, with a test on both engines.
class Dialect {
public:
    virtual ~Dialect() = default;
    static const Dialect& forEngine(Engine engine);

    virtual Engine engine() const = 0;

    // Column types in migration texts: {{ID}} (integer key numbered by the database),
    // {{DATETIME}}, {{DATE}}, {{BLOB}}. Money is BIGINT cents and flags SMALLINT 0/1 on both.
    virtual QString expandTypes(const QString& ddl) const = 0;

    // A timestamp expression moved by a number of days (an integer expression).
    virtual QString addDays(const QString& timestamp, const QString& days) const = 0;
    // The date part of a timestamp expression, comparable with a bound date.
    virtual QString dateOf(const QString& timestamp) const = 0;
    // Whole days from `from` to `to` (dates or timestamps).
    virtual QString daysBetween(const QString& from, const QString& to) const = 0;
    // Texts of a group joined by a separator (a string literal or a bound parameter). With
    // `orderBy`, in that order: PostgreSQL orders inside the aggregate (it keeps no order of a
    // subquery's); SQLite joins the rows in the order it reads them, so the rows must come from
    // a subquery ordered by the same key:
    //   "SELECT " + d.stringAgg("X.cdOS", "', '", "X.cdOS") + " FROM (SELECT ... ORDER BY O.cdOS) X"
    virtual QString stringAgg(const QString& expression, const QString& separator,
                              const QString& orderBy = QString()) const = 0;
    // The weekday of a date or timestamp expression numbered as the system stores it:
    // 1 Sunday, 2 Monday, ..., 7 Saturday.
    virtual QString weekday(const QString& timestamp) const = 0;
    // Whole minutes from `from` to `to` (timestamps), counted as minute marks crossed: 10:00:59
    // to 10:01:00 is one minute, 10:00:00 to 10:00:59 none; negative when `to` comes first.
    virtual QString minutesBetween(const QString& from, const QString& to) const = 0;
    // The time of day of a timestamp to the whole second, comparable with a bound QTime:
    //   dialect.timeOfDay("O.dtOS") + " >= :horaInicial"
    virtual QString timeOfDay(const QString& timestamp) const = 0;
    // The last day of the month of a date or timestamp expression, as a date comparable with
    // date columns and bound dates: "F.dtVencimento <= " + dialect.endOfMonth("fnDataServidor()")
    virtual QString endOfMonth(const QString& timestamp) const = 0;
    // The day of a date or timestamp expression as the text "yyyy-MM-dd", the same on both
    // engines: days compared, grouped and cut (SUBSTR for the year and the month) as text.
    virtual QString dayText(const QString& timestamp) const = 0;
    // The date of a date or timestamp expression moved by whole calendar months (an integer
    // expression), on the month's last day where that month is shorter: 31/01/2023 + 3 months is
    // 30/04/2023, 30/11/2023 + 3 is 29/02/2024. A date, comparable with date columns and bound
    // dates; the time of day is dropped.
    virtual QString addMonths(const QString& timestamp, const QString& months) const = 0;
    // An integer as text of at least two digits: "05", "12", "123", "-05".
    QString twoDigits(const QString& number) const;
    // The escape clause that goes with likeContains()/likeStartsWith() patterns.
    QString likeEscape() const { return QStringLiteral(" ESCAPE '\\'"); }

    // Splits a script into statements at ";" outside quotes and $$ bodies.
    static QStringList splitStatements(const QString& script);
};

} // namespace exq::db
