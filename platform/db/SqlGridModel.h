#pragma once

#include "platform/db/Connection.h"

#include <QHash>
#include <QSqlQueryModel>
#include <functional>

namespace exq::db {

// The model behind every grid: the rows of one SQL text with bound parameters, read in
// pages as the view scrolls. Columns may carry a display formatter (money, dates, flags);
// values keep their raw form under Qt::EditRole. Each run's rows reach the view in one reset;
// the model keeps its prepared statement, and the same text run again (a list refreshed, a
// second search of the same kind) only binds and runs it; on SQLite only while the schema
// stands (see SchemaStamp.h).
class SqlGridModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const QVariant&)>;

    explicit SqlGridModel(QObject* parent = nullptr);
    // Runs the query; throws DbError when it fails.
    void setSql(Connection& connection, const QString& sql, const SqlParams& params = {});
    void setFormatter(const QString& column, Formatter formatter);
    void setAlignment(const QString& column, Qt::Alignment alignment);
    int columnOf(const QString& column) const;
    QVariant value(int row, const QString& column) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void clear() override;

private:
    // The statement last run and its text; its result is the one the model shows.
    QSqlQuery statement_;
    QString statementText_;
    bool run(Connection& connection, const QString& text, const SqlParams& params, bool reuse);

    QHash<int, Formatter> formatters_;
    QHash<int, Qt::Alignment> alignments_;
    QHash<QString, Formatter> pendingFormatters_;
    QHash<QString, Qt::Alignment> pendingAlignments_;
    void applyPending();
};

} // namespace exq::db
