#pragma once

#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"

#include <QStringList>

namespace exq::reports {

// The rows of a statement a screen read through its report frame (off the window's thread), read
// forward by column name as a query's are: names in any case, Null text read as "".
class LinhasLidas {
public:
    explicit LinhasLidas(exq::report::Dataset& linhas) : linhas_(linhas)
    {
        linhas_.open();
        campos_ = linhas_.fields();
    }
    bool next() { return linhas_.next(linha_); }
    QVariant value(const QString& coluna) const
    {
        for (qsizetype i = 0; i < campos_.size(); ++i)
            if (campos_.at(i).compare(coluna, Qt::CaseInsensitive) == 0)
                return linha_.value(i);
        return {};
    }
    QString text(const QString& coluna) const
    {
        const QVariant v = value(coluna);
        return exq::db::isNull(v) ? QString() : v.toString();
    }
    qlonglong integer(const QString& coluna) const
    {
        const QVariant v = value(coluna);
        return exq::db::isNull(v) ? 0 : v.toLongLong();
    }

private:
    exq::report::Dataset& linhas_;
    QStringList campos_;
    exq::report::Row linha_;
};

} // namespace exq::reports
