#pragma once

#include "platform/report/PageStream.h"

#include <QByteArray>
#include <QHash>
#include <QTemporaryFile>

namespace exq::report {

// The pages of an export, written to a temporary file as the layout finishes them and read
// back one at a time: memory holds one page whatever the page count, and the page count and
// text columns are known before the export reads the first page. The file is readable by its
// owner only and goes away with the spool. Throws ReportError when the file cannot be written
// or read.
class PageSpool : public PageSink, public PageSource {
public:
    PageSpool();
    ~PageSpool() override;

    void begin(std::shared_ptr<const ReportTemplate> source) override;
    void add(RenderedPage page) override;

    int pageCount() const override { return int(offsets_.size()); }
    const RenderedPage& page(int index) override;
    std::vector<int> textColumns() const override { return columns_; }

private:
    std::shared_ptr<const ReportTemplate> source_;
    std::vector<const ReportObject*> styles_; // items name their style by its place here
    QHash<const ReportObject*, qint32> styleIndex_;
    QTemporaryFile file_;
    std::vector<qint64> offsets_; // where each page starts in the file
    qint64 end_ = 0;
    std::vector<int> columns_;
    QByteArray bytes_; // one page's bytes, reused
    RenderedPage current_;
    int currentIndex_ = -1;
};

} // namespace exq::report
