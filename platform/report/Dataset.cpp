/*
 * Gives rows to a report's passes from memory, from a query, from a query run part by part, or
 * from a reading still going on another thread. A pass calls open() or reopen(), then next() until
 * it returns false. FetchedDataset and IncomingDataset hold two sources, and `reading_` decides
 * which one fields() and next() use: open() picks the rows read for the screen's values, reopen()
 * the query. DerivedDataset works its rows out at the first open() and keeps them.
 */
#include "platform/report/Dataset.h"

#include "platform/db/BackgroundRows.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/ReportError.h"

namespace exq::report {

MemoryDataset::MemoryDataset(QStringList fields, std::vector<Row> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

// A stored row may be shorter or longer than the field list; the copy is brought to its length, so
// a reader can index it by field.
bool MemoryDataset::next(Row& row)
{
    if (pos_ >= rows_.size())
        return false;
    row = rows_[pos_++];
    row.resize(fields_.size());
    return true;
}

QueryDataset::QueryDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params)
    : connection_(connection), sql_(std::move(sql)), params_(std::move(params))
{
}

QueryDataset::~QueryDataset() = default;

void QueryDataset::open()
{
    run(params_);
}

// `params_` stays as it is, so one master row's values never carry over to the next or to a later
// open(). Names match without case or leading colon: with :ID = 1 and :DAY = 5 held, a master's id
// = 7 runs the query with 7 and 5. Master values with no match are added at the end.
void QueryDataset::reopen(const exq::db::SqlParams& params)
{
    // The screen's values, each replaced by the master row's value of the same name.
    auto bare = [](const QString& name) { return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name; };
    exq::db::SqlParams merged;
    for (const auto& [name, value] : params_.items()) {
        QVariant v = value;
        for (const auto& [otherName, otherValue] : params.items())
            if (bare(otherName).compare(bare(name), Qt::CaseInsensitive) == 0)
                v = otherValue;
        merged.add(name, v);
    }
    for (const auto& [name, value] : params.items()) {
        bool known = false;
        for (const auto& item : params_.items())
            known = known || bare(item.first).compare(bare(name), Qt::CaseInsensitive) == 0;
        if (!known)
            merged.add(name, value);
    }
    run(merged);
}

void QueryDataset::run(const exq::db::SqlParams& params)
{
    // The old query goes before the new one is built, so this dataset never holds two statements
    // at once; the assignment alone would build the new one first.
    query_.reset();
    query_ = std::make_unique<exq::db::Query>(connection_, sql_, params);
    fields_.clear();
    const QSqlRecord rec = query_->record();
    for (int i = 0; i < rec.count(); ++i)
        fields_ << rec.fieldName(i);
}

bool QueryDataset::next(Row& row)
{
    if (!query_ || !query_->next()) {
        query_.reset(); // gives the statement back to the connection at the end
        return false;
    }
    const int n = int(fields_.size());
    row.resize(n);
    for (int i = 0; i < n; ++i)
        row[i] = query_->value(i);
    return true;
}

PartsDataset::PartsDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params,
                           exq::db::RowsParts parts)
    : connection_(connection), part_(connection, std::move(sql), std::move(params)), parts_(std::move(parts))
{
}

void PartsDataset::open()
{
    keys_.clear();
    {
        exq::db::Query keys(connection_, parts_.sql, parts_.params);
        while (keys.next())
            keys_.append(keys.value(0));
    }
    runs_ = exq::db::partRuns(keys_.size(), !parts_.lastKey.isEmpty());
    next_ = 0;
    // With no keys the statement still runs once, with null ones, so that fields() has its
    // columns.
    if (runs_.isEmpty())
        openPart(QVariant(), QVariant());
    else
        openNextPart();
}

void PartsDataset::openNextPart()
{
    const auto [first, last] = runs_.at(next_++);
    openPart(keys_.at(first), keys_.at(last));
}

// The keys join the screen's parameters through part_.reopen(), which replaces or adds them for
// this run alone.
void PartsDataset::openPart(const QVariant& key, const QVariant& lastKey)
{
    exq::db::SqlParams one;
    one.add(parts_.key, key);
    if (!parts_.lastKey.isEmpty())
        one.add(parts_.lastKey, lastKey);
    part_.reopen(one);
}

bool PartsDataset::next(Row& row)
{
    // A loop, because a part may have no rows: the pass moves on until a part gives one or the
    // parts run out. With no keys, `next_` and the size are both 0, so it ends after the single
    // run.
    while (!part_.next(row)) {
        if (next_ >= runs_.size())
            return false;
        openNextPart();
    }
    return true;
}

FetchedDataset::FetchedDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params,
                               QStringList fields, std::vector<Row> rows)
    : read_(std::move(fields), std::move(rows)), query_(connection, std::move(sql), std::move(params))
{
}

void FetchedDataset::open()
{
    reading_ = true;
    read_.open();
}

void FetchedDataset::reopen(const exq::db::SqlParams& params)
{
    reading_ = false;
    query_.reopen(params);
}

QStringList FetchedDataset::fields() const
{
    return reading_ ? read_.fields() : query_.fields();
}

std::optional<qsizetype> FetchedDataset::rowsInMemory(bool reopenedByMaster) const
{
    return reopenedByMaster ? std::nullopt : read_.rowsInMemory(false);
}

bool FetchedDataset::next(Row& row)
{
    return reading_ ? read_.next(row) : query_.next(row);
}

DerivedDataset::DerivedDataset(std::shared_ptr<Dataset> source, Work work)
    : source_(std::move(source)), work_(std::move(work))
{
}

void DerivedDataset::open()
{
    {
        // Passes that start together wait here, so the work is done once; if it throws, `result_`
        // stays empty and the next open() tries again.
        const std::lock_guard lock(mutex_);
        if (!result_) {
            // The work opens the source when it reads it: a query is not run for a work that takes
            // its rows from elsewhere (its part of another's working of the same rows).
            result_ = work_(*source_);
            // A work may give nothing; an empty dataset takes its place, so that the work is not
            // called again at the next pass.
            if (!result_)
                result_ = std::make_shared<MemoryDataset>(QStringList(), std::vector<Row>());
        }
    }
    result_->open();
}

QStringList DerivedDataset::fields() const
{
    return result_ ? result_->fields() : QStringList();
}

bool DerivedDataset::next(Row& row)
{
    return result_ && result_->next(row);
}

std::optional<qsizetype> DerivedDataset::rowsInMemory(bool reopenedByMaster) const
{
    // Worked out from rows in memory, it reads no connection (a master row's values never
    // reach the source).
    (void)reopenedByMaster;
    return source_->rowsInMemory(false);
}

IncomingDataset::IncomingDataset(exq::db::Connection& connection, QString sql, exq::db::SqlParams params,
                                 std::shared_ptr<exq::db::RowFeed> feed)
    : feed_(std::move(feed)), query_(connection, std::move(sql), std::move(params))
{
}

void IncomingDataset::open()
{
    reading_ = true;
    pos_ = 0;
}

void IncomingDataset::reopen(const exq::db::SqlParams& params)
{
    reading_ = false;
    query_.reopen(params);
}

QStringList IncomingDataset::fields() const
{
    if (!reading_)
        return query_.fields();
    // The reading's two kinds of error become ReportError, with their text kept.
    try {
        return feed_->fields();
    } catch (const exq::db::RowsNotRead& e) {
        throw ReportError(QString::fromUtf8(e.what()));
    } catch (const exq::db::DbError& e) {
        throw ReportError(e.text());
    }
}

bool IncomingDataset::next(Row& row)
{
    if (!reading_)
        return query_.next(row);
    try {
        if (!feed_->row(pos_, row))
            return false;
    } catch (const exq::db::RowsNotRead& e) {
        throw ReportError(QString::fromUtf8(e.what()));
    } catch (const exq::db::DbError& e) {
        throw ReportError(e.text());
    }
    // Moves on only after a row came, so a call that ends or throws leaves the position where it
    // was.
    ++pos_;
    return true;
}

std::optional<qsizetype> IncomingDataset::rowsInMemory(bool reopenedByMaster) const
{
    if (reopenedByMaster)
        return std::nullopt;
    return qsizetype(feed_->count());
}

bool IncomingDataset::stillReading() const
{
    return !feed_->ended();
}

void IncomingDataset::stopReading()
{
    feed_->cancel();
}

} // namespace exq::report
