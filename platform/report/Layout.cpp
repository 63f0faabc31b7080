/*
 * Turns a report template and its datasets into finished pages, handed to a PageSink one by one.
 * Each template page runs its data blocks row by row; put turns a band into a BandImage through
 * buildBand, breaks or splits it, and placeImage moves it onto the current page. Expressions read
 * the shared scope (current rows, line, page number), while y, limit and repeating steer the page
 * breaks. Datasets must be opened, last_ sized and names resolved before a page runs, because
 * everything after that works by slot number.
 */
#include "platform/report/Layout.h"

#include "platform/report/Barcode.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Value.h"

#include <QTextDocumentFragment>
#include <algorithm>
#include <deque>

namespace exq::report {

namespace {

// Gathers the aggregates in the object texts, chart titles and print conditions of a band. The
// pointers are not owned: resetting or feeding one changes what the template's own expression
// prints.
std::vector<Aggregate*> aggregatesOf(Band& band)
{
    std::vector<Aggregate*> out;
    forEachObject(band, [&](ReportObject& o) {
        o.text.collectAggregates(out);
        if (o.chart)
            o.chart->title.collectAggregates(out);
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

// A band's items laid out at its top-left corner, before it goes on a page: texts evaluated,
// grown texts measured, the band's final height known. Splitting a band across pages
// works on this image.
struct BandImage {
    // Box heights count from the band's top, but x already includes the page's left margin, so
    // placeImage only has to move items down.
    std::vector<RenderedItem> items;
    double height = 0;
};

// Acts as the Resolver itself, so the slot numbers that expressions receive index datasets,
// fields, fresh, busy, scope.rows and last_ alike.
class Layout::Impl : public Resolver {
public:
    std::shared_ptr<ReportTemplate> tmpl;
    std::vector<NamedDataset> datasets;
    std::vector<NamedValue> variables;
    std::vector<bool> pageVisible;
    // When set, its size and margins replace those of every template page.
    std::optional<PageSetup> setup;
    std::vector<QStringList> fields; // per dataset slot, lower case
    std::vector<bool> fresh;         // opened and not yet read
    std::vector<bool> busy;          // read by a running data block

    // scope.rows holds one unowned pointer per dataset slot, null until a row is current. Whoever
    // points it at a local row must put back a lasting one before returning.
    Scope scope;
    PageSink* sink = nullptr;
    RenderedPage laidOut; // the page being laid out; handed to the sink when finished
    // Runs on across template pages, so page numbers do not start over with each of them.
    int pagesStarted = 0;
    // Points at laidOut while a page is open and is null between pages.
    RenderedPage* page = nullptr;
    const PageTemplate* tpage = nullptr;
    QSizeF pageSize;
    QMarginsF margins;
    double y = 0;
    // The lowest position body bands may reach; the strip below it belongs to the page footer.
    double limit = 0;
    std::vector<Aggregate*> pageFooterAggs;
    // Unowned pointers into the template, outermost header first. startPage places them directly,
    // without their children and without put, which could break the page again while it is being
    // opened.
    std::vector<const Band*> repeating; // headers printed again on each new page
    TextMeasure measure;
    QHash<QByteArray, std::shared_ptr<const QImage>> pictures; // the same logo on every row

    // Resolver
    int datasetSlot(const QString& name) const override
    {
        // Names match without regard to case, and the first of two equal names wins.
        for (size_t i = 0; i < datasets.size(); ++i)
            if (datasets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    int column(int slot, const QString& field) const override
    {
        // The names were lowered when the dataset was opened, so the lookup ignores case. An
        // unknown field gives -1; the slot itself must be valid.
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
            // Opened before the field names are read, and left open: the first reader takes its
            // rows from this very opening.
            nd.dataset->open();
            QStringList f = nd.dataset->fields();
            for (QString& s : f)
                s = s.toLower();
            fields.push_back(f);
        }
        // A fresh dataset can be read as it stands. Once a block or chart has read it, the flag is
        // false and the next reader has to open it again to start from the first row.
        fresh.assign(datasets.size(), true);
        busy.assign(datasets.size(), false);
        scope.rows.assign(datasets.size(), nullptr);
        scope.variables.clear();
        for (const NamedValue& v : variables)
            scope.variables.push_back(v.value);
    }

    // Called while names are resolved, so a missing dataset stops the report before the sink has
    // begun. It also lets runBlock and chartData use datasetSlot as an index without checking for
    // -1.
    int requireDataset(const QString& name)
    {
        const int slot = datasetSlot(name);
        if (slot < 0)
            throw ReportError(QStringLiteral("O conjunto de dados \"%1\" não foi informado ao relatório.").arg(name));
        return slot;
    }

    void resolveAll()
    {
        for (size_t p = 0; p < tmpl->pages.size(); ++p) {
            // Hidden pages are not resolved, so they may name datasets that were never supplied.
            if (!pageVisible[p])
                continue;
            PageTemplate& tp = tmpl->pages[p];
            forEachBand(tp, [&](Band& b) {
                if (b.visible)
                    b.visible->resolve(*this);
                forEachObject(b, [&](ReportObject& o) {
                    o.text.resolve(*this);
                    if (o.when)
                        o.when->resolve(*this);
                    if (o.pictureField)
                        o.pictureField->resolve(*this);
                    if (o.chart) {
                        // The dataset is checked first, so that its absence is reported by name
                        // before the chart's expressions are resolved.
                        requireDataset(o.chart->dataset);
                        o.chart->category->resolve(*this);
                        o.chart->title.resolve(*this);
                        for (ChartSeries& s : o.chart->series)
                            s.value->resolve(*this);
                    }
                });
            });
            for (DataBlock& top : tp.blocks)
                forEachBlock(top, [&](DataBlock& block) {
                    requireDataset(block.dataset);
                    for (Group& g : block.groups)
                        g.key->resolve(*this);
                    if (block.filter)
                        block.filter->resolve(*this);
                    for (BlockParam& param : block.params)
                        param.value->resolve(*this);
                });
        }
    }

    // ---- pages ---------------------------------------------------------------------------

    void startPage()
    {
        // The previous page was moved into the sink, so laidOut needs a new value before it is
        // used again.
        laidOut = RenderedPage();
        // A report's pages hold about as many items as the one before: room for them at once,
        // instead of the list growing (and moving every item) a dozen times a page.
        laidOut.items.reserve(lastPageItems);
        page = &laidOut;
        page->size = pageSize;
        scope.page = ++pagesStarted;
        y = margins.top();
        // Room for the footer is taken from its template height: a 297 mm page with a 10 mm bottom
        // margin and an 8 mm footer gives a limit of 279.
        const double footer = tpage->pageFooter ? tpage->pageFooter->height : 0;
        limit = pageSize.height() - margins.bottom() - footer;
        resetAll(pageFooterAggs);
        // The report title opens its first page, above the page header.
        if (pendingTitle) {
            const Band* title = pendingTitle;
            // Cleared so that the following pages of this template page do not print the title
            // again.
            pendingTitle = nullptr;
            place(*title);
        }
        if (tpage->pageHeader)
            place(*tpage->pageHeader);
        // Column and group headers of the rows still running, on every page they go on.
        for (const Band* header : repeating)
            if (isVisible(*header))
                placeImage(buildBand(*header));
        bodyTop = y;
    }
    // Set by runPage just before startPage, which prints and clears it.
    const Band* pendingTitle = nullptr;
    // Only a hint for reserving space; a wrong value costs time but does not change the page.
    std::size_t lastPageItems = 0;
    // While y still equals bodyTop the page holds no body band, and breaking it again would gain
    // nothing. The checks in put and runBlock rely on this.
    double bodyTop = 0; // where the page's first band goes: a band that does not fit there is cut

    // The footer is evaluated when the page closes, so it sees the rows and aggregates as they
    // stand at that moment.
    void finishPage()
    {
        if (!page)
            return;
        if (tpage->pageFooter) {
            // Moves down to the strip kept free below the body, however little of the page was
            // filled.
            y = limit;
            place(*tpage->pageFooter);
        }
        page = nullptr;
        // Counted before the move below empties the list.
        lastPageItems = laidOut.items.size();
        sink->add(std::move(laidOut));
    }

    void newPage()
    {
        // The order matters: the old footer has to print its aggregates before startPage resets
        // them.
        finishPage();
        startPage();
    }

    // A band without a condition is visible. The condition is evaluated against the current scope,
    // so the right row must be set before asking.
    bool isVisible(const Band& band) const { return !band.visible || toBool(band.visible->eval(scope)); }

    // Puts a band (and its children) at the current position. A band that does not fit goes
    // to the next page, unless it may split; one taller than a whole page splits where it
    // can and is cut where it cannot.
    void put(const Band& band)
    {
        // A hidden band takes its children with it.
        if (!isVisible(band))
            return;
        if (!page)
            startPage();
        BandImage image = buildBand(band);
        // Breaks only when the page already holds a body band; otherwise a band taller than the
        // page would ask for new pages without end. With limit 279 and y at 270, a 12 mm band
        // would reach 282 and moves on. The 1e-6 absorbs rounding.
        if (y + image.height > limit + 1e-6 && y > bodyTop + 1e-6 && !band.split) {
            newPage();
            image = buildBand(band); // page numbers and the like as on the new page
        }
        // Reached with an overflow by bands that may split and by those too tall for an empty
        // page. Each turn fills the current page and carries the remainder over as already
        // evaluated, so its texts do not change on the next page.
        while (y + image.height > limit + 1e-6) {
            BandImage rest;
            // Nothing can be split off here, so the image is placed whole below and runs past the
            // limit.
            if (!splitImage(image, limit - y, y <= bodyTop + 1e-6, rest))
                break;
            placeImage(std::move(image));
            newPage();
            image = std::move(rest);
        }
        placeImage(std::move(image));
        putChildren(band);
    }

    // Page headers and footers and the report title: at the current position, no breaks.
    void place(const Band& band)
    {
        // Used while startPage and finishPage are at work; a page break from here would enter them
        // again.
        if (!isVisible(band))
            return;
        placeImage(buildBand(band));
        putChildren(band);
    }

    void putChildren(const Band& band)
    {
        // Children of the fixed bands keep to the same page as their parent, while those of body
        // bands may each break to a new one.
        for (const Band& child : band.children) {
            if (band.kind == BandKind::PageFooter || band.kind == BandKind::PageHeader ||
                band.kind == BandKind::ReportTitle)
                place(child);
            else
                put(child);
        }
    }

    // Needs an open page. The position advances by the band's full height, even when the band has
    // no items.
    void placeImage(BandImage image)
    {
        for (RenderedItem& item : image.items) {
            item.box.translate(0, y);
            page->items.push_back(std::move(item));
        }
        y += image.height;
    }

    // Leaves page and y alone, so put can build a band again after a break and groupHeight can
    // build one merely to measure it.
    BandImage buildBand(const Band& band)
    {
        BandImage image;
        image.height = band.height;
        image.items.reserve(band.objects.size());
        // Where a grown text ended in the template, how much taller it became, and the horizontal
        // span in which it pushes things down.
        struct Growth {
            double originalBottom, grownBy, left, right;
        };
        std::vector<Growth> growths;
        std::vector<size_t> bandStretched;
        for (const ReportObject& o : band.objects) {
            if (o.when && !toBool(o.when->eval(scope)))
                continue;
            RenderedItem item = evaluateObject(o);
            // The index of the item about to be added, not of the object: objects whose condition
            // fails leave no item behind.
            if (o.stretch == Stretch::Band)
                bandStretched.push_back(image.items.size());
            if (o.stretch == Stretch::Text) {
                const double needed = o.html ? measure.richHeight(o, item.richText) : measure.height(o, item.text);
                // Boxes only grow; a text shorter than its box keeps the template's height.
                if (needed > o.box.height() + 1e-6) {
                    // A box from 2 to 7 mm whose text needs 12 mm is recorded with bottom 7 and
                    // growth 7.
                    growths.push_back({o.box.bottom(), needed - o.box.height(), o.box.left(), o.box.right()});
                    item.box.setHeight(needed);
                }
            }
            image.items.push_back(std::move(item));
        }
        if (!growths.empty()) {
            // What lies under a grown text moves down by its growth; the band holds it all.
            for (RenderedItem& item : image.items) {
                // The largest growth above the item counts, not the sum: two texts side by side
                // that grow by 7 and 3 move a line spanning both down by 7. Texts that do not
                // overlap the item horizontally have no effect.
                double shift = 0;
                for (const Growth& g : growths)
                    if (item.box.top() >= g.originalBottom - 1e-6 && item.box.left() < g.right &&
                        item.box.right() > g.left)
                        shift = std::max(shift, g.grownBy);
                item.box.translate(0, shift);
            }
            // The band grows only as far as its items need, so a growth that fits into free space
            // at its foot leaves the height unchanged.
            for (const RenderedItem& item : image.items)
                image.height = std::max(image.height, item.box.bottom());
            // Done last, when the final height is known. In a band that grows from 10 to 17 mm, an
            // 8 mm frame becomes 15 mm high.
            for (size_t i : bandStretched) {
                RenderedItem& item = image.items[i];
                item.box.setHeight(std::max(item.box.height(), item.box.height() + image.height - band.height));
            }
        }
        const double left = margins.left();
        for (RenderedItem& item : image.items)
            item.box.translate(left, 0);
        return image;
    }

    RenderedItem evaluateObject(const ReportObject& o)
    {
        RenderedItem item;
        // Points into the template and is read again when the item is split, so rendered items
        // depend on the template staying alive.
        item.style = &o;
        item.box = o.box;
        switch (o.kind) {
        case ObjectKind::Text:
            item.kind = RenderedItem::Kind::Text;
            item.text = o.text.evaluate(scope, o.format);
            if (o.html) {
                // The markup is kept for measuring as rich text, while text holds the same content
                // without tags.
                item.richText = item.text;
                item.text = QTextDocumentFragment::fromHtml(item.richText).toPlainText();
            }
            break;
        case ObjectKind::Line:
            item.kind = RenderedItem::Kind::Line;
            break;
        case ObjectKind::Rect:
            item.kind = RenderedItem::Kind::Rect;
            break;
        case ObjectKind::Picture:
            item.kind = RenderedItem::Kind::Picture;
            if (o.pictureField)
                item.image = pictureOf(o.pictureField->eval(scope));
            break;
        case ObjectKind::Barcode:
        case ObjectKind::QrCode: {
            item.kind = RenderedItem::Kind::Bars;
            item.text = o.text.evaluate(scope, QString());
            // A QR code is square, so the shorter side of the box sets its size; a barcode takes
            // the box's height and derives its width from the content.
            BarcodeShape shape = o.kind == ObjectKind::Barcode
                                     ? interleaved2of5(item.text, o.module, o.box.height())
                                     : qrCode(item.text, std::min(o.box.width(), o.box.height()));
            // The box takes the size of the finished symbol, keeping its top-left corner.
            item.box.setSize(shape.size);
            item.bars = std::make_shared<const std::vector<QRectF>>(std::move(shape.bars));
            break;
        }
        case ObjectKind::Chart:
            item.kind = RenderedItem::Kind::Chart;
            item.chart = chartData(*o.chart);
            break;
        }
        return item;
    }

    // Image bytes of a row (a BLOB); an empty or unreadable value prints nothing.
    std::shared_ptr<const QImage> pictureOf(const QVariant& value)
    {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            return {};
        // Keyed by the image bytes themselves, so equal pictures in different rows are decoded
        // once and share one image.
        if (auto cached = pictures.value(bytes))
            return cached;
        auto image = std::make_shared<const QImage>(QImage::fromData(bytes));
        // Not stored in the cache, so an unreadable value is tried again each time it comes up.
        if (image->isNull())
            return {};
        // Keeps at most 33 pictures. Clearing the cache does not harm placed items, which hold
        // their own shared pointer.
        if (pictures.size() > 32)
            pictures.clear();
        pictures.insert(bytes, image);
        return image;
    }

    std::shared_ptr<const ChartData> chartData(const ChartSpec& spec)
    {
        const int slot = datasetSlot(spec.dataset);
        // Reading it here would move the cursor of the block that is printing from it.
        if (busy[size_t(slot)])
            throw ReportError(QStringLiteral("O gráfico lê o conjunto de dados \"%1\", que está sendo impresso: "
                                             "use outro conjunto de dados para o gráfico.")
                                  .arg(spec.dataset));
        auto chart = std::make_shared<ChartData>();
        chart->type = spec.type;
        chart->title = spec.title.evaluate(scope, QString());
        for (const ChartSeries& s : spec.series)
            chart->series.push_back({s.label, s.color, {}});
        Dataset& ds = *datasets[size_t(slot)].dataset;
        // The first reader uses the opening made by openDatasets; a later one starts over from the
        // first row.
        if (!fresh[size_t(slot)])
            ds.open();
        fresh[size_t(slot)] = false;
        // The loop below points the scope at a local row, so the former row must be back before
        // that local goes away.
        const Row* saved = scope.rows[size_t(slot)];
        Row row;
        while (ds.next(row)) {
            scope.rows[size_t(slot)] = &row;
            chart->categories << toText(spec.category->eval(scope));
            // Every row adds one value to each series, which keeps the values in step with the
            // categories.
            for (size_t i = 0; i < spec.series.size(); ++i)
                chart->series[i].values.push_back(toReal(spec.series[i].value->eval(scope)));
        }
        scope.rows[size_t(slot)] = saved;
        return chart;
    }

    // Cuts an image `room` mm down: what lies above stays, what lies below goes to `rest`.
    // Grown texts break between lines; frames and lines crossing the cut go on both parts.
    // False, with the image untouched, when nothing would go above the cut on a fresh page:
    // the band is then cut at the page's end.
    bool splitImage(BandImage& image, double room, bool freshPage, BandImage& rest)
    {
        // Items are copied rather than moved, because a false result must leave the image as it
        // was.
        std::vector<RenderedItem> above, below;
        bool placedSomething = false;
        for (const RenderedItem& item : image.items) {
            const QRectF box = item.box;
            if (box.bottom() <= room + 1e-6) {
                above.push_back(item);
                placedSomething = true;
                continue;
            }
            RenderedItem moved = item;
            if (box.top() >= room - 1e-6) {
                // Keeps its distance from the cut: with room 20, an item at 25 goes to 5 on the
                // next page.
                moved.box.translate(0, -room);
                below.push_back(std::move(moved));
                continue;
            }
            const ReportObject& o = *item.style;
            if (item.kind == RenderedItem::Kind::Text && o.stretch == Stretch::Text && !o.html) {
                double lineHeight = 0;
                const QStringList lines = measure.lines(o, item.text, &lineHeight);
                // Whole lines that fit above the cut. With room 20, top 2 and 4 mm lines, 18 / 4
                // gives 4 lines: of 7 lines, 4 stay in a 16 mm box and 3 go on in a 12 mm one.
                const int fit = lineHeight > 0 ? int((room - box.top()) / lineHeight + 1e-6) : 0;
                if (fit >= lines.size()) {
                    above.push_back(item);
                    placedSomething = true;
                    continue;
                }
                if (fit > 0) {
                    RenderedItem first = item;
                    // Wrapped lines are joined with hard breaks, so each part keeps the line
                    // division found here.
                    first.text = lines.mid(0, fit).join(QLatin1Char('\n'));
                    first.box.setHeight(fit * lineHeight);
                    above.push_back(std::move(first));
                    placedSomething = true;
                }
                moved.text = lines.mid(std::max(fit, 0)).join(QLatin1Char('\n'));
                moved.box = QRectF(box.left(), 0, box.width(), (lines.size() - std::max(fit, 0)) * lineHeight);
                below.push_back(std::move(moved));
            } else if (item.kind == RenderedItem::Kind::Rect ||
                       (item.kind == RenderedItem::Kind::Line && box.width() == 0)) {
                // A frame or vertical line is drawn on both sides of the cut, but does not count
                // as something placed: a piece of frame alone is no progress on a fresh page.
                RenderedItem first = item;
                first.box.setBottom(room);
                above.push_back(std::move(first));
                moved.box = QRectF(box.left(), 0, box.width(), box.bottom() - room);
                below.push_back(std::move(moved));
            } else {
                // Whatever cannot be cut, such as pictures, charts, bars and rich text, moves
                // whole to the top of the next page.
                moved.box.moveTop(0);
                below.push_back(std::move(moved));
            }
        }
        // On a page already in use, an empty upper part is fine, as the band simply starts on the
        // next page. On a fresh page it would repeat without end.
        if (!placedSomething && freshPage)
            return false;
        rest.items = std::move(below);
        // Items moved down whole can need more than what is left of the band: 50 mm cut at 20
        // leaves 30, but a 35 mm picture moved to the top raises that to 35.
        rest.height = std::max(image.height - room, 0.0);
        for (const RenderedItem& item : rest.items)
            rest.height = std::max(rest.height, item.box.bottom());
        image.items = std::move(above);
        // Fills the page exactly to the cut.
        image.height = room;
        return true;
    }

    // ---- data ----------------------------------------------------------------------------

    // The rows of a block, read forward, with the ones it looked ahead at kept in order.
    class Rows {
    public:
        Rows(Dataset& ds, Impl& impl, int slot, const ExprPtr& filter)
            : ds_(ds), impl_(impl), slot_(slot), filter_(filter)
        {
        }
        bool next(Row& row)
        {
            // Rows read ahead come first, in their original order. They passed the filter when
            // they were read and are not tested again.
            if (!ahead_.empty()) {
                row = std::move(ahead_.front());
                ahead_.pop_front();
                return true;
            }
            return read(row);
        }
        // The n-th row after the current one (0 = the next), read ahead when needed.
        const Row* peek(size_t n)
        {
            // Null means the data ends before that row. A returned pointer stays good until next
            // takes the row, as appending to a deque does not move its elements.
            while (ahead_.size() <= n) {
                Row row;
                if (!read(row))
                    return nullptr;
                ahead_.push_back(std::move(row));
            }
            return &ahead_[n];
        }

    private:
        bool read(Row& row)
        {
            while (ds_.next(row)) {
                if (!filter_)
                    return true;
                // The filter has to see the candidate as the current row. The former row is put
                // back because a band may still be printing from it while this one is only looked
                // at ahead.
                const Row* saved = impl_.scope.rows[size_t(slot_)];
                impl_.scope.rows[size_t(slot_)] = &row;
                const bool keep = toBool(filter_->eval(impl_.scope));
                impl_.scope.rows[size_t(slot_)] = saved;
                if (keep)
                    return true;
            }
            return false;
        }
        Dataset& ds_;
        Impl& impl_;
        int slot_;
        // A reference to the block's own filter, so the block must outlive the reader.
        const ExprPtr& filter_;
        std::deque<Row> ahead_;
    };

    // Height of group `level` from its header through its footer, the current row first:
    // the rows ahead are read (and kept) until a key of that level or an outer one changes.
    double groupHeight(const DataBlock& block, size_t level, int slot, Rows& rows, const std::vector<QVariant>& keys)
    {
        // Row and line are borrowed while measuring and put back before returning, so the printing
        // that follows sees the group's first row again.
        const Row* current = scope.rows[size_t(slot)];
        const qlonglong line = scope.line;
        double height = 0;
        // Opening a group also opens all groups inside it, so their headers count too.
        for (size_t g = level; g < block.groups.size(); ++g)
            if (block.groups[g].header)
                height += buildBand(*block.groups[g].header).height;
        height += buildBand(block.detail).height;
        // Stops once the group is taller than an empty page's body, since it could not be kept
        // together anyway. This also bounds how many rows are held in memory.
        for (size_t n = 0; height <= limit - bodyTop; ++n) {
            const Row* next = rows.peek(n);
            if (!next)
                break;
            scope.rows[size_t(slot)] = next;
            bool same = true;
            // Outer keys are compared as well: a change there ends this group even if its own key
            // stays equal.
            for (size_t g = 0; g <= level && same; ++g)
                same = sameValue(block.groups[g].key->eval(scope), keys[g]);
            if (!same)
                break;
            ++scope.line;
            height += buildBand(block.detail).height;
        }
        scope.rows[size_t(slot)] = current;
        scope.line = line;
        // Footers count with their template height, because their aggregates have not been fed
        // yet.
        for (size_t g = level; g < block.groups.size(); ++g)
            if (block.groups[g].footer)
                height += block.groups[g].footer->height;
        return height;
    }

    void runBlock(const DataBlock& block, const std::vector<Aggregate*>& pageLevel)
    {
        const int slot = datasetSlot(block.dataset);
        Dataset& ds = *datasets[size_t(slot)].dataset;
        // Parameters are evaluated while the outer block's row is current, which is how a detail
        // block selects the rows belonging to its master row.
        if (!block.params.empty()) {
            exq::db::SqlParams params;
            for (const BlockParam& p : block.params)
                params.add(p.name, p.value->eval(scope));
            ds.reopen(params);
        } else if (!fresh[size_t(slot)]) {
            ds.open();
        }
        fresh[size_t(slot)] = false;
        busy[size_t(slot)] = true;
        // Kept to be restored at the end, so that a nested block leaves the headers and line count
        // of the outer one as they were.
        const size_t repeatingDepth = repeating.size();
        const qlonglong outerLine = scope.line;
        const Row* outerRow = scope.rows[size_t(slot)];

        // Aggregates each footer prints, fed by this block's rows.
        std::vector<std::vector<Aggregate*>> groupAggs;
        // A group without a footer gets an empty list, which keeps groupAggs in step with
        // block.groups.
        for (const Group& g : block.groups)
            groupAggs.push_back(g.footer ? aggregatesOf(const_cast<Band&>(*g.footer)) : std::vector<Aggregate*>{});
        std::vector<Aggregate*> footerAggs =
            block.footer ? aggregatesOf(const_cast<Band&>(*block.footer)) : std::vector<Aggregate*>{};
        std::vector<Aggregate*> feed;
        // An aggregate not yet tied to a dataset belongs to the block in whose footer it stands.
        // One tied to another dataset is not fed here.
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
        // These were given their dataset in runPage, so they are only matched here and never
        // claimed by a nested block.
        for (Aggregate* a : pageLevel)
            if (a->datasetSlot() == slot)
                feed.push_back(a);
        // The footer's aggregates cover the whole run of the block; those of a group are reset
        // each time the group opens.
        resetAll(footerAggs);

        const size_t levels = block.groups.size();
        Rows source(ds, *this, slot, block.filter);
        // Two buffers used in turn: rows[cur] is the current row and the other one the row before
        // it, which the footers of a closing group still need.
        Row rows[2];
        int cur = 0;
        std::vector<QVariant> keys(levels);
        std::vector<size_t> groupRepeat(levels, 0); // where each group's header sits in `repeating`
        bool any = false;
        scope.line = 0;
        while (source.next(rows[cur])) {
            scope.rows[size_t(slot)] = &rows[cur];
            // The outermost level whose key changed; levels means none did. Going from keys (A, 1)
            // to (B, 1) gives 0, so the inner group closes and opens again although its own key is
            // equal.
            size_t changed = levels;
            std::vector<QVariant> newKeys(levels);
            for (size_t g = 0; g < levels; ++g) {
                newKeys[g] = block.groups[g].key->eval(scope);
                if (changed == levels && (!any || !sameValue(newKeys[g], keys[g])))
                    changed = g;
            }
            if (any && changed < levels) {
                // Footers belong to the group that just ended, so they print with its last row as
                // the current one.
                scope.rows[size_t(slot)] = &rows[1 - cur];
                for (size_t g = levels; g-- > changed;) {
                    // The header is dropped before the footer is put, so a page break caused by
                    // the footer does not repeat it. The min keeps resize from growing the list
                    // with null pointers.
                    repeating.resize(std::min(repeating.size(), groupRepeat[g]));
                    if (block.groups[g].footer)
                        put(*block.groups[g].footer);
                }
                scope.rows[size_t(slot)] = &rows[cur];
            }
            // Waits for the first row, so a block without data prints neither header nor footer.
            // The header joins repeating only after it is put; otherwise a break made for it would
            // print it twice.
            if (!any && block.header) {
                put(*block.header);
                if (block.header->repeat)
                    repeating.push_back(&*block.header);
            }
            for (size_t g = any ? changed : 0; g < levels; ++g) {
                resetAll(groupAggs[g]);
                const Group& group = block.groups[g];
                if (group.keepTogether && page && y > bodyTop + 1e-6) {
                    const double height = groupHeight(block, g, slot, source, newKeys);
                    // Moves on only if the group fits on an empty page. With limit 279, bodyTop 30
                    // and y 200, a 100 mm group gets a new page, while one of 260 mm starts where
                    // it is.
                    if (y + height > limit + 1e-6 && height <= limit - bodyTop + 1e-6)
                        newPage();
                }
                // A group's header goes with the group's first row, never alone at a page's end.
                if (group.header && page && y > bodyTop + 1e-6 && isVisible(*group.header) &&
                    y + buildBand(*group.header).height + buildBand(block.detail).height > limit + 1e-6)
                    newPage();
                if (group.header)
                    put(*group.header);
                // Noted before the header is added, so cutting the list back to this size removes
                // this header and any inside it.
                groupRepeat[g] = repeating.size();
                if (group.header && group.header->repeat)
                    repeating.push_back(&*group.header);
            }
            // Replaced only now: the comparison above needed the previous row's keys.
            keys = std::move(newKeys);
            any = true;
            ++scope.line;
            for (Aggregate* a : feed)
                a->accumulate(scope);
            put(block.detail);
            for (const DataBlock& detail : block.details)
                runBlock(detail, pageLevel);
            scope.rows[size_t(slot)] = &rows[cur];
            // The row just printed becomes the previous one, and the next read overwrites the
            // older buffer. After the loop the last row is therefore rows[1 - cur].
            cur = 1 - cur;
        }
        if (any) {
            scope.rows[size_t(slot)] = &rows[1 - cur];
            // The end of the data closes every open group, innermost first, just as a change of
            // the outermost key would.
            for (size_t g = levels; g-- > 0;) {
                repeating.resize(std::min(repeating.size(), groupRepeat[g]));
                if (block.groups[g].footer)
                    put(*block.groups[g].footer);
            }
            // Takes the block's own header off the list too, so a break before the block footer
            // does not bring it back.
            repeating.resize(repeatingDepth);
            if (block.footer)
                put(*block.footer);
        }
        repeating.resize(repeatingDepth);
        busy[size_t(slot)] = false;
        scope.line = outerLine;
        // Summaries after the block still read its last row.
        if (any)
            last_[size_t(slot)] = rows[1 - cur];
        // The row buffers end with this call, so the scope moves to the copy in last_. Without any
        // rows, the row that was current before the block stays.
        scope.rows[size_t(slot)] = any ? &last_[size_t(slot)] : outerRow;
    }
    // Sized once in run; the scope keeps pointers into it, so it must not be resized while pages
    // are laid out.
    std::vector<Row> last_; // the last row of each dataset, for summaries after its block

    void runPage(PageTemplate& tp)
    {
        tpage = &tp;
        pageSize = setup ? setup->size : tp.size;
        margins = setup ? setup->margins : tp.margins;
        pageFooterAggs = tp.pageFooter ? aggregatesOf(*tp.pageFooter) : std::vector<Aggregate*>{};
        std::vector<Aggregate*> summaryAggs = tp.summary ? aggregatesOf(*tp.summary) : std::vector<Aggregate*>{};
        // Summary and page footer aggregates without a dataset follow the first block; with no
        // block they keep -1 and are never fed.
        const int firstSlot = tp.blocks.empty() ? -1 : datasetSlot(tp.blocks.front().dataset);
        for (Aggregate* a : pageFooterAggs)
            if (a->datasetSlot() < 0)
                a->setDatasetSlot(firstSlot);
        for (Aggregate* a : summaryAggs)
            if (a->datasetSlot() < 0)
                a->setDatasetSlot(firstSlot);
        // The page footer's aggregates need no reset here, as startPage does that for each page.
        resetAll(summaryAggs);
        std::vector<Aggregate*> pageLevel = summaryAggs;
        pageLevel.insert(pageLevel.end(), pageFooterAggs.begin(), pageFooterAggs.end());

        pendingTitle = tp.reportTitle ? &*tp.reportTitle : nullptr;
        // Opened before any block runs, so a page without data still prints its title, header and
        // footer.
        startPage();
        for (const DataBlock& block : tp.blocks)
            runBlock(block, pageLevel);
        // Comes after all blocks, when their aggregates are complete and the scope still holds
        // their last rows.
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
    // Missing flags count as visible. The size comes from d->tmpl because the argument has already
    // been moved away.
    d->pageVisible.resize(d->tmpl->pages.size(), true);
    d->setup = std::move(setup);
    // Fixed once, so all pages carry the same time.
    d->scope.now = now;
}

// Defined where Impl is complete, as the unique_ptr needs the full type to delete it.
Layout::~Layout() = default;

// Holds all pages in memory; with a sink, each page is passed on as soon as it is finished.
RenderedDocument Layout::run()
{
    DocumentCollector pages;
    run(pages);
    return pages.take();
}

void Layout::run(PageSink& sink)
{
    // Opening comes first because resolving a column needs the field names, which are known only
    // for an open dataset.
    d->openDatasets();
    d->last_.assign(d->datasets.size(), Row());
    d->resolveAll();
    d->sink = &sink;
    // Called after resolving, so errors in names surface before the sink has received anything.
    sink.begin(d->tmpl);
    for (size_t p = 0; p < d->tmpl->pages.size(); ++p)
        if (d->pageVisible[p])
            d->runPage(d->tmpl->pages[p]);
}

} // namespace exq::report
