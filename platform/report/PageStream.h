#pragma once

#include "platform/report/RenderedDocument.h"

#include <memory>
#include <vector>

namespace exq::report {

// Where the layout puts each page as it finishes it: the preview keeps them all in a
// RenderedDocument, an export spools them to a file (PageSpool) so that memory stays flat.
class PageSink {
public:
    virtual ~PageSink() = default;
    // The template whose objects the items' styles point into; called before the first page.
    virtual void begin(std::shared_ptr<const ReportTemplate> source) = 0;
    virtual void add(RenderedPage page) = 0;
};

// The finished pages as the exports read them: every page's count and text columns are known
// before the first page is read.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // Page `index` (from 0); the reference holds until the next call. Exports read in order.
    virtual const RenderedPage& page(int index) = 0;
    // The distinct left edges of texts on every page, in mm (TextRows).
    virtual std::vector<int> textColumns() const = 0;

    QString textOf(const RenderedItem& item) const { return printedText(item, pageCount()); }
};

// A prepared document read as a page source (the preview's exports).
class DocumentPages : public PageSource {
public:
    explicit DocumentPages(const RenderedDocument& doc) : doc_(doc) {}
    int pageCount() const override { return int(doc_.pages.size()); }
    const RenderedPage& page(int index) override { return doc_.pages[size_t(index)]; }
    std::vector<int> textColumns() const override;

private:
    const RenderedDocument& doc_;
};

// Collects every page into a document (the preview, tests).
class DocumentCollector : public PageSink {
public:
    void begin(std::shared_ptr<const ReportTemplate> source) override { doc_.source = std::move(source); }
    void add(RenderedPage page) override { doc_.pages.push_back(std::move(page)); }
    RenderedDocument take() { return std::move(doc_); }

private:
    RenderedDocument doc_;
};

} // namespace exq::report
