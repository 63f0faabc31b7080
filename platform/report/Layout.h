#pragma once

#include "platform/report/Dataset.h"
#include "platform/report/PageStream.h"

#include <QDateTime>
#include <QMarginsF>
#include <QSizeF>
#include <optional>

namespace exq::report {

// Paper chosen in the preview's page setup; replaces every page's size and margins.
struct PageSetup {
    QSizeF size;
    QMarginsF margins;
};

struct NamedDataset {
    QString name;
    Dataset* dataset;
};

struct NamedValue {
    QString name;
    QVariant value;
};

// Lays a template out into pages: bands in order, groups breaking on their keys, footers
// with their totals, page headers and footers on every page. Reads each dataset forward.
class Layout {
public:
    Layout(std::shared_ptr<ReportTemplate> tmpl, std::vector<NamedDataset> datasets, std::vector<NamedValue> variables,
           std::vector<bool> pageVisible, QDateTime now, std::optional<PageSetup> setup = std::nullopt);
    ~Layout();
    RenderedDocument run(); // throws ReportError
    // Hands each page to `sink` as soon as it is finished, keeping none.
    void run(PageSink& sink);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace exq::report
