#include "platform/report/Layout.h"

#include "platform/report/Barcode.h"
#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

#include <algorithm>

namespace exq::report {

namespace {

template <typename F> void forEachBand(PageTemplate& page, F f)
{
    for (auto* b : {&page.reportTitle, &page.pageHeader, &page.pageFooter, &page.summary})
        if (*b)
            f(**b);
    for (DataBlock& block : page.blocks) {
        if (block.header)
            f(*block.header);
        if (block.footer)
            f(*block.footer);
        f(block.detail);
        for (Group& g : block.groups) {
            if (g.header)
                f(*g.header);
            if (g.footer)
                f(*g.footer);
        }
    }
}

template <typename F> void forEachObject(Band& band, F f)
{
    for (ReportObject& o : band.objects)
        f(o);
    for (Band& c : band.children)
        forEachObject(c, f);
}

std::vector<Aggregate*> aggregatesOf(Band& band)
{
    std::vector<Aggregate*> out;
    forEachObject(band, [&](ReportObject& o) {
        o.text.collectAggregates(out);
        if (o.when)
            o.when->collectAggregates(out);
    });
    return out;
}

void resetAll(const std::vector<Aggregate*>& aggs)
{
    for (Aggregate* a : aggs)
        a->reset();
}

} // namespace

class Layout::Impl : public Resolver {
public:
    std::shared_ptr<ReportTemplate> tmpl;
    std::vector<NamedDataset> datasets;
    std::vector<NamedValue> variables;
    std::vector<bool> pageVisible;
    std::optional<PageSetup> setup;
    std::vector<QStringList> fields; // per dataset slot, lower case
    std::vector<bool> fresh;         // opened and not yet read

    Scope scope;
    RenderedDocument doc;
    RenderedPage* page = nullptr;
    const PageTemplate* tpage = nullptr;
    QSizeF pageSize;
    QMarginsF margins;
    double y = 0;
    double limit = 0;
    std::vector<Aggregate*> pageFooterAggs;

    // Resolver
    int datasetSlot(const QString& name) const override
    {
        for (size_t i = 0; i < datasets.size(); ++i)
            if (datasets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    int column(int slot, const QString& field) const override
    {
        return int(fields[size_t(slot)].indexOf(field.toLower()));
    }
    int variableSlot(const QString& name) const override
    {
        for (size_t i = 0; i < variables.size(); ++i)
            if (variables[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    void openDatasets()
    {
        fields.clear();
        for (const NamedDataset& nd : datasets) {
            nd.dataset->open();
            QStringList f = nd.dataset->fields();
            for (QString& s : f)
                s = s.toLower();
            fields.push_back(f);
        }
        fresh.assign(datasets.size(), true);
        scope.rows.assign(datasets.size(), nullptr);
        scope.variables.clear();
        for (const NamedValue& v : variables)
            scope.variables.push_back(v.value);
    }

    void resolveAll()
    {
        for (size_t p = 0; p < tmpl->pages.size(); ++p) {
            if (!pageVisible[p])
                continue;
            PageTemplate& tp = tmpl->pages[p];
            forEachBand(tp, [&](Band& b) {
                forEachObject(b, [&](ReportObject& o) {
                    o.text.resolve(*this);
                    if (o.when)
                        o.when->resolve(*this);
                });
            });
            for (DataBlock& block : tp.blocks) {
                if (datasetSlot(block.dataset) < 0)
                    throw ReportError(QStringLiteral("O conjunto de dados \"%1\" não foi informado ao relatório.")
                                          .arg(block.dataset));
                for (Group& g : block.groups)
                    g.key->resolve(*this);
            }
        }
    }

    // ---- pages ---------------------------------------------------------------------------

    void startPage()
    {
        doc.pages.emplace_back();
        page = &doc.pages.back();
        page->size = pageSize;
        scope.page = int(doc.pages.size());
        y = margins.top();
        const double footer = tpage->pageFooter ? tpage->pageFooter->height : 0;
        limit = pageSize.height() - margins.bottom() - footer;
        resetAll(pageFooterAggs);
        // The report title opens its first page, above the page header.
        if (pendingTitle) {
            const Band* title = pendingTitle;
            pendingTitle = nullptr;
            place(*title);
        }
        if (tpage->pageHeader)
            place(*tpage->pageHeader);
        bodyTop = y;
    }
    const Band* pendingTitle = nullptr;
    double bodyTop = 0; // where the page's first band goes: a band that does not fit there is cut

    void finishPage()
    {
        if (!page)
            return;
        if (tpage->pageFooter) {
            y = limit;
            place(*tpage->pageFooter);
        }
        page = nullptr;
    }

    // Puts a band (and its children) at the current position, on a new page when it does
    // not fit; a band taller than a whole page is cut at the page's end.
    void put(const Band& band)
    {
        if (!page)
            startPage();
        if (y + band.height > limit + 1e-6 && y > bodyTop + 1e-6) {
            finishPage();
            startPage();
        }
        place(band);
    }

    void place(const Band& band)
    {
        const QPointF origin(margins.left(), y);
        for (const ReportObject& o : band.objects)
            placeObject(o, origin);
        y += band.height;
        for (const Band& child : band.children) {
            if (band.kind == BandKind::PageFooter || band.kind == BandKind::PageHeader)
                place(child);
            else
                put(child);
        }
    }

    void placeObject(const ReportObject& o, const QPointF& origin)
    {
        if (o.when && !toBool(o.when->eval(scope)))
            return;
        RenderedItem item;
        item.style = &o;
        item.box = o.box.translated(origin);
        switch (o.kind) {
        case ObjectKind::Text:
            item.kind = RenderedItem::Kind::Text;
            item.text = o.text.evaluate(scope, o.format);
            break;
        case ObjectKind::Line:
            item.kind = RenderedItem::Kind::Line;
            break;
        case ObjectKind::Rect:
            item.kind = RenderedItem::Kind::Rect;
            break;
        case ObjectKind::Picture:
            item.kind = RenderedItem::Kind::Picture;
            break;
        case ObjectKind::Barcode:
        case ObjectKind::QrCode: {
            item.kind = RenderedItem::Kind::Bars;
            item.text = o.text.evaluate(scope, QString());
            BarcodeShape shape = o.kind == ObjectKind::Barcode
                                     ? interleaved2of5(item.text, o.module, o.box.height())
                                     : qrCode(item.text, std::min(o.box.width(), o.box.height()));
            item.box.setSize(shape.size);
            item.bars = std::make_shared<const std::vector<QRectF>>(std::move(shape.bars));
            break;
        }
        }
        page->items.push_back(std::move(item));
    }

    // ---- data ----------------------------------------------------------------------------

    void runBlock(const DataBlock& block, const std::vector<Aggregate*>& pageLevel)
    {
        const int slot = datasetSlot(block.dataset);
        Dataset& ds = *datasets[size_t(slot)].dataset;
        if (!fresh[size_t(slot)])
            ds.open();
        fresh[size_t(slot)] = false;

        // Aggregates each footer prints, fed by this block's rows.
        std::vector<std::vector<Aggregate*>> groupAggs;
        for (const Group& g : block.groups)
            groupAggs.push_back(g.footer ? aggregatesOf(const_cast<Band&>(*g.footer)) : std::vector<Aggregate*>{});
        std::vector<Aggregate*> footerAggs =
            block.footer ? aggregatesOf(const_cast<Band&>(*block.footer)) : std::vector<Aggregate*>{};
        std::vector<Aggregate*> feed;
        auto adopt = [&](Aggregate* a) {
            if (a->datasetSlot() < 0)
                a->setDatasetSlot(slot);
            if (a->datasetSlot() == slot)
                feed.push_back(a);
        };
        for (auto& v : groupAggs)
            for (Aggregate* a : v)
                adopt(a);
        for (Aggregate* a : footerAggs)
            adopt(a);
        for (Aggregate* a : pageLevel)
            if (a->datasetSlot() == slot)
                feed.push_back(a);
        resetAll(footerAggs);

        const size_t levels = block.groups.size();
        Row rows[2];
        int cur = 0;
        std::vector<QVariant> keys(levels);
        bool any = false;
        scope.line = 0;
        while (ds.next(rows[cur])) {
            scope.rows[size_t(slot)] = &rows[cur];
            size_t changed = levels;
            std::vector<QVariant> newKeys(levels);
            for (size_t g = 0; g < levels; ++g) {
                newKeys[g] = block.groups[g].key->eval(scope);
                if (changed == levels && (!any || !sameValue(newKeys[g], keys[g])))
                    changed = g;
            }
            if (any && changed < levels) {
                scope.rows[size_t(slot)] = &rows[1 - cur];
                for (size_t g = levels; g-- > changed;)
                    if (block.groups[g].footer)
                        put(*block.groups[g].footer);
                scope.rows[size_t(slot)] = &rows[cur];
            }
            if (!any && block.header)
                put(*block.header);
            for (size_t g = any ? changed : 0; g < levels; ++g) {
                resetAll(groupAggs[g]);
                if (block.groups[g].header)
                    put(*block.groups[g].header);
            }
            keys = std::move(newKeys);
            any = true;
            ++scope.line;
            for (Aggregate* a : feed)
                a->accumulate(scope);
            put(block.detail);
            cur = 1 - cur;
        }
        if (any) {
            scope.rows[size_t(slot)] = &rows[1 - cur];
            for (size_t g = levels; g-- > 0;)
                if (block.groups[g].footer)
                    put(*block.groups[g].footer);
            if (block.footer)
                put(*block.footer);
        }
        // Summaries after the block still read its last row.
        if (any)
            last_[size_t(slot)] = rows[1 - cur];
        scope.rows[size_t(slot)] = any ? &last_[size_t(slot)] : nullptr;
    }
    std::vector<Row> last_; // the last row of each dataset, for summaries after its block

    void runPage(PageTemplate& tp)
    {
        tpage = &tp;
        pageSize = setup ? setup->size : tp.size;
        margins = setup ? setup->margins : tp.margins;
        pageFooterAggs = tp.pageFooter ? aggregatesOf(*tp.pageFooter) : std::vector<Aggregate*>{};
        std::vector<Aggregate*> summaryAggs = tp.summary ? aggregatesOf(*tp.summary) : std::vector<Aggregate*>{};
        const int firstSlot = tp.blocks.empty() ? -1 : datasetSlot(tp.blocks.front().dataset);
        for (Aggregate* a : pageFooterAggs)
            if (a->datasetSlot() < 0)
                a->setDatasetSlot(firstSlot);
        for (Aggregate* a : summaryAggs)
            if (a->datasetSlot() < 0)
                a->setDatasetSlot(firstSlot);
        resetAll(summaryAggs);
        std::vector<Aggregate*> pageLevel = summaryAggs;
        pageLevel.insert(pageLevel.end(), pageFooterAggs.begin(), pageFooterAggs.end());

        pendingTitle = tp.reportTitle ? &*tp.reportTitle : nullptr;
        startPage();
        for (const DataBlock& block : tp.blocks)
            runBlock(block, pageLevel);
        if (tp.summary)
            put(*tp.summary);
        finishPage();
    }
};

Layout::Layout(std::shared_ptr<ReportTemplate> tmpl, std::vector<NamedDataset> datasets,
               std::vector<NamedValue> variables, std::vector<bool> pageVisible, QDateTime now,
               std::optional<PageSetup> setup)
    : d(std::make_unique<Impl>())
{
    d->tmpl = std::move(tmpl);
    d->datasets = std::move(datasets);
    d->variables = std::move(variables);
    d->pageVisible = std::move(pageVisible);
    d->pageVisible.resize(d->tmpl->pages.size(), true);
    d->setup = std::move(setup);
    d->scope.now = now;
}

Layout::~Layout() = default;

RenderedDocument Layout::run()
{
    d->openDatasets();
    d->last_.assign(d->datasets.size(), Row());
    d->resolveAll();
    d->doc.source = d->tmpl;
    for (size_t p = 0; p < d->tmpl->pages.size(); ++p)
        if (d->pageVisible[p])
            d->runPage(d->tmpl->pages[p]);
    return std::move(d->doc);
}

} // namespace exq::report
