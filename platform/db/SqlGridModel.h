#pragma once

#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <functional>

namespace exq::db {

// Rows already read and the columns they hold, for a model to show (SqlGridModel::showRows).
struct ReadRows {
    QSqlRecord columns;
    QList<QVariantList> rows;
};

// The model behind every grid: the rows of one SQL text with bound parameters, read in
// pages as the view scrolls. Columns may carry a display formatter (money, dates, flags);
// values keep their raw form under Qt::EditRole. Each run's rows reach the view in one reset
// (rows already read may take the places of as many, see showRows); the rows of a second
// statement may follow them (appendSql) without one. The model keeps its
// prepared statements, one for each of the two, and the same text run again (a list refreshed,
// a second search of the same kind) only binds and runs it; on SQLite only while the schema
// stands (see SchemaStamp.h).
class SqlGridModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const QVariant&)>;

    explicit SqlGridModel(QObject* parent = nullptr);
    // Runs the query; throws DbError when it fails. Planned Generic (see Connection::Plan), the
    // statement with values is kept from one run to the next on PostgreSQL too, with its one plan.
    void setSql(Connection& connection, const QString& sql, const SqlParams& params = {},
                Connection::Plan plan = Connection::Plan::ForValues);
    // Runs `sql`, whose columns are those shown, and adds its rows after the rows shown (the
    // statement of setSql is read to its end first): the view keeps its rows, its current row
    // and its scroll. Returns the rows added; throws DbError when it fails (nothing is added).
    // Planned Generic (see Connection::Plan), the statement with values is kept from one run to
    // the next on PostgreSQL too, with its one plan.
    int appendSql(Connection& connection, const QString& sql, const SqlParams& params = {},
                  Connection::Plan plan = Connection::Plan::ForValues);
    // How showRows hands the rows to the views.
    enum class Shown {
        // In one reset: the views lose their current row and selection.
        InOneReset,
        // As many rows as shown, under the same columns, take their places: the views keep their
        // current row and selection and repaint the rows, without laying the grid out again.
        // Other rows come in one reset.
        InPlaceWhenAsMany,
    };
    // Shows rows already read, as setSql shows a statement's (appendSql adds after them): rows
    // that one statement read together with other values are not read again. The captions set
    // stay when the columns are the same, as a statement's do when it runs again.
    void showRows(ReadRows rows, Shown how = Shown::InOneReset);
    void setFormatter(const QString& column, Formatter formatter);
    void setAlignment(const QString& column, Qt::Alignment alignment);
    int columnOf(const QString& column) const;
    // Moves on whenever a column's display format or alignment may have changed: a formatter or an
    // alignment set, or a run whose columns put them on other columns. Texts shown for the same
    // values under the same version are the same texts.
    quint64 formatsVersion() const { return formatsVersion_; }
    // Moves on whenever the columns are set anew (a statement run, rows shown under other columns,
    // the model cleared), which may drop the captions set on them: while it stays, only the rows
    // changed, and the captions and the formats stand as they were.
    quint64 columnsVersion() const { return columnsVersion_; }
    QVariant value(int row, const QString& column) const;

    // The columns shown (without values), and a row's values: those of the statement, or of
    // showRows. They hide QSqlQueryModel's, which know the statement's alone.
    QSqlRecord record() const;
    QSqlRecord record(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Final: a cell's text is its value as its column's format shows it, and no role but the
    // text and the alignment has a value (the grids' widths are kept by that).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const final;
    void clear() override;

protected:
    // Any statement set on the model, ours or not, ends the reads of the one before.
    void queryChange() override;

private:
    // A prepared statement and the key it was prepared under (its schema's stamp and text).
    struct KeptStatement {
        QSqlQuery query;
        QString key;
        // Prepared under `key` on the connection's driver as it is now (not one closed since).
        bool reusable(Connection& connection, const QString& runKey) const;
        void forget();
    };
    // Runs `text` on `kept`: the statement kept again when `reuse`, prepared anew otherwise.
    // Throws DbError (and forgets the statement) when it fails.
    static void execute(KeptStatement& kept, Connection& connection, const QString& text, const QString& key,
                        const SqlParams& params, bool reuse);
    static bool run(KeptStatement& kept, Connection& connection, const QString& text, const SqlParams& params,
                    bool reuse);
    // The cell's value as read, from the statement of setSql or from the rows appended.
    QVariant cell(const QModelIndex& index) const;

    // The statement of setSql, whose result the model shows, and that of appendSql: kept
    // apart, a list that alternates the two prepares neither again.
    KeptStatement shown_;
    KeptStatement appended_;
    // The result the model shows, shared with it, while it is the statement of setSql: a cell is
    // read from it straight (QSqlQueryModel::data first copies the column's field, value
    // included, to ask whether it is generated, which costs more than the read itself, and
    // every grid reads its cells again after each run to measure them). Null otherwise.
    mutable QSqlQuery rowsShown_;
    // The rows of appendSql, after those of the statement shown (or of showRows).
    QList<QVariantList> appendedRows_;
    // The columns of the rows of showRows, which the model then shows without a statement;
    // empty while it shows a statement's.
    QSqlRecord givenColumns_;

    QHash<int, Formatter> formatters_;
    QHash<int, Qt::Alignment> alignments_;
    QHash<QString, Formatter> pendingFormatters_;
    QHash<QString, Qt::Alignment> pendingAlignments_;
    // The name of the formatter each column shows its values by (a key of pendingFormatters_).
    QHash<int, QString> formatterNames_;
    quint64 formatsVersion_ = 0;
    quint64 columnsVersion_ = 0;
    void applyPending();
};

} // namespace exq::db
