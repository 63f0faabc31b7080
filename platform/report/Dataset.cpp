#include "platform/report/Dataset.h"

#include "platform/db/Query.h"

namespace exq::report {

MemoryDataset::MemoryDataset(QStringList fields, std::vector<Row> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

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
    query_.reset();
    query_ = std::make_unique<exq::db::Query>(connection_, sql_, params_);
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

} // namespace exq::report
