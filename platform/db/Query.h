#pragma once

#include "platform/db/Connection.h"

#include <QSqlRecord>
#include <optional>

namespace exq::db {

// A forward-only, read-only reader over one SQL text with bound parameters:
//   Query q(conn, "SELECT idFilial, nmFilial FROM tbgFilial WHERE flDesativada = :fl", {{":fl", 0}});
//   while (q.next()) use(q.integer("idFilial"), q.text("nmFilial"));
// Columns are read by name without regard to case (PostgreSQL folds identifiers).
class Query {
public:
    Query(Connection& connection, const QString& sql, const SqlParams& params = {});
    // With the plan the connection keeps for every value (see Connection::Plan).
    Query(Connection& connection, const QString& sql, const SqlParams& params, Connection::Plan plan);
    // Over a statement already run (Connection::runTogether).
    explicit Query(Connection::Lease lease);
    Query(Query&&) = default;

    bool next();
    QSqlRecord record() const;
    int columnCount() const;
    bool hasColumn(const QString& column) const;

    // The column's value; an error naming the column when the result has none of that name.
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    QString text(const QString& column) const; // Null reads as ""
    qlonglong integer(const QString& column, qlonglong nullValue = 0) const;
    double real(const QString& column, double nullValue = 0) const;
    bool flag(const QString& column) const;
    QDateTime dateTime(const QString& column) const;
    QDate date(const QString& column) const;
    Money money(const QString& column) const;
    bool isNull(const QString& column) const;

private:
    int indexOf(const QString& column) const;
    std::optional<Connection::Lease> lease_;
};

} // namespace exq::db
