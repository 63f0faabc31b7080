#pragma once

#include "platform/db/BackgroundRows.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Expression.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace exq::db {
class Connection;
class Query;
class RowFeed;
} // namespace exq::db

namespace exq::report {

// The rows a template reads under one name. Read forward once per pass: open() starts over.
class Dataset {
public:
    virtual ~Dataset() = default;
    virtual void open() = 0;
    virtual QStringList fields() const = 0; // valid after open()
    virtual bool next(Row& row) = 0;        // fills `row` with one value per field
    // Starts over with other values for the query's parameters (a detail block's rows under
    // each master row). Datasets that are not queries just start over.
    virtual void reopen(const exq::db::SqlParams& params)
    {
        (void)params;
        open();
    }
    // How many rows the dataset holds in memory, when every pass reads them without a
    // connection (and so from any thread); reopened by a master block or not. Empty when a
    // pass reads the database.
    virtual std::optional<qsizetype> rowsInMemory(bool reopenedByMaster) const
    {
        (void)reopenedByMaster;
        return std::nullopt;
    }
    // Rows still coming from a reading on another thread (a pass waits for them as it goes).
    virtual bool stillReading() const { return false; }
    // Stops that reading: a pass waiting for its rows ends with a ReportError.
    virtual void stopReading() {}
};

// Rows held in memory (tests, small lists the screen computes).
class MemoryDataset : public Dataset {
public:
    MemoryDataset(QStringList fields, std::vector<Row> rows);
    void open() override { pos_ = 0; }
    QStringList fields() const override { return fields_; }
    bool next(Row& row) override;
    std::optional<qsizetype> rowsInMemory(bool) const override { return qsizetype(rows_.size()); }

private:
    QStringList fields_;
    std::vector<Row> rows_;
    size_t pos_ = 0;
};

// A query's rows, read forward from the database: one SQL text with bound parameters,
// run again at every open(), so that memory does not grow with the row count.
class QueryDataset : public Dataset {
public:
    QueryDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params = {});
    ~QueryDataset() override;
    void open() override;
    void reopen(const exq::db::SqlParams& params) override;
    QStringList fields() const override { return fields_; }
    bool next(Row& row) override;

private:
    void run(const exq::db::SqlParams& params);
    exq::db::Connection& connection_;
    QString sql_;
    exq::db::SqlParams params_;
    std::unique_ptr<exq::db::Query> query_;
    QStringList fields_;
};

// A query read in parts on `connection`, as exq::db::BackgroundRows reads a statement in parts
// (exq::db::RowsParts): every open() reads the keys (the parts statement's first column), then
// `sql` runs once per key (or run of keys), bound to the parts' parameters, each part's rows in
// turn; the columns are the first part's (with no keys, the statement's for a NULL key, which no
// row matches).
class PartsDataset : public Dataset {
public:
    PartsDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params, exq::db::RowsParts parts);
    void open() override;
    QStringList fields() const override { return part_.fields(); }
    bool next(Row& row) override;

private:
    void openNextPart();
    void openPart(const QVariant& key, const QVariant& lastKey);
    exq::db::Connection& connection_;
    QueryDataset part_;
    exq::db::RowsParts parts_;
    QVariantList keys_;
    QList<std::pair<qsizetype, qsizetype>> runs_;
    qsizetype next_ = 0;
};

// A query whose rows for the screen's own values were read beforehand (off the window's thread):
// open() hands those rows out again at every pass; a detail block's reopen() with the master
// row's values runs the statement on `connection`, as QueryDataset does.
class FetchedDataset : public Dataset {
public:
    FetchedDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params, QStringList fields,
                   std::vector<Row> rows);
    void open() override;
    void reopen(const exq::db::SqlParams& params) override;
    QStringList fields() const override;
    bool next(Row& row) override;
    // A detail block's reopen reads the database: only the rows read beforehand are in memory.
    std::optional<qsizetype> rowsInMemory(bool reopenedByMaster) const override;

private:
    MemoryDataset read_;
    QueryDataset query_;
    bool reading_ = true; // from `read_`; else from `query_`
};

// A dataset a screen works out of another's rows (a summary of a statement's rows): worked out
// once, at the first pass, on the thread that lays the report out (off the window's thread for a
// report laid out in the background), then handed out again at every pass. It holds its rows as
// its source does and follows that source's reading. The work opens the source when it reads it
// (a query's source runs then, once); one that takes its rows from elsewhere leaves it unread.
class DerivedDataset : public Dataset {
public:
    using Work = std::function<std::shared_ptr<Dataset>(Dataset& source)>;
    DerivedDataset(std::shared_ptr<Dataset> source, Work work);
    void open() override;
    QStringList fields() const override;
    bool next(Row& row) override;
    std::optional<qsizetype> rowsInMemory(bool reopenedByMaster) const override;
    bool stillReading() const override { return source_->stillReading(); }
    void stopReading() override { source_->stopReading(); }

private:
    std::shared_ptr<Dataset> source_;
    Work work_;
    std::mutex mutex_; // the first pass works it out
    std::shared_ptr<Dataset> result_;
};

// A query whose rows for the screen's own values are being read off the window's thread
// (exq::db::BackgroundRows): every pass reads them as they come, waiting for a row not read yet,
// so that a report is laid out from its first rows while the rest are read; all stay, for the
// next pass. A detail block's reopen() with the master row's values runs the statement on
// `connection`, as QueryDataset does. A reading that stopped (failed, or cancelled by
// stopReading) ends a pass that needs its missing rows with a ReportError.
class IncomingDataset : public Dataset {
public:
    IncomingDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params,
                    std::shared_ptr<exq::db::RowFeed> feed);
    void open() override;
    void reopen(const exq::db::SqlParams& params) override;
    QStringList fields() const override;
    bool next(Row& row) override;
    std::optional<qsizetype> rowsInMemory(bool reopenedByMaster) const override;
    bool stillReading() const override;
    void stopReading() override;

private:
    std::shared_ptr<exq::db::RowFeed> feed_;
    QueryDataset query_;
    size_t pos_ = 0;
    bool reading_ = true; // from `feed_`; else from `query_`
};

} // namespace exq::report
