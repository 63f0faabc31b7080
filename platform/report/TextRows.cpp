/*
 * Turns the positioned texts of a page into rows and columns for table-like exports. Rows hold
 * pointers into the page's items, so the page must outlive them. Columns are gathered over the
 * pages first; columnOf then finds an item's index by the same rounding.
 */
#include "platform/report/TextRows.h"

#include "platform/report/PageStream.h"

#include <algorithm>
#include <cmath>

namespace exq::report {

std::vector<TextRow> textRows(const RenderedPage& page)
{
    std::vector<const RenderedItem*> texts;
    for (const RenderedItem& item : page.items)
        if (item.kind == RenderedItem::Kind::Text)
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const RenderedItem* a, const RenderedItem* b) {
        return a->box.center().y() < b->box.center().y();
    });
    std::vector<TextRow> rows;
    double rowCenter = -1e9;
    // The distance is taken from the row's first text, not the previous one: middles at 10.0, 10.8
    // and 11.5 give two rows, the last alone.
    for (const RenderedItem* item : texts) {
        // Texts whose middles lie within a millimetre share a line.
        if (rows.empty() || std::abs(item->box.center().y() - rowCenter) > 1.0) {
            rows.emplace_back();
            rowCenter = item->box.center().y();
        }
        rows.back().push_back(item);
    }
    for (TextRow& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const RenderedItem* a, const RenderedItem* b) { return a->box.left() < b->box.left(); });
    return rows;
}

std::vector<int> textColumns(const RenderedDocument& doc)
{
    std::vector<int> cols;
    for (const RenderedPage& page : doc.pages)
        addTextColumns(page, cols);
    return cols;
}

void addTextColumns(const RenderedPage& page, std::vector<int>& columns)
{
    for (const RenderedItem& item : page.items) {
        if (item.kind != RenderedItem::Kind::Text)
            continue;
        const int left = int(std::lround(item.box.left()));
        const auto at = std::lower_bound(columns.begin(), columns.end(), left);
        if (at == columns.end() || *at != left)
            columns.insert(at, left);
    }
}

std::vector<int> DocumentPages::textColumns() const
{
    // Qualified because the member's own name hides the free function.
    return exq::report::textColumns(doc_);
}

// With columns 10, 45 and 120, a left edge of 44.8 rounds to 45 and gives 1. The index is exact
// only for edges already added to the columns.
int columnOf(const std::vector<int>& columns, const RenderedItem& item)
{
    const int left = int(std::lround(item.box.left()));
    return int(std::lower_bound(columns.begin(), columns.end(), left) - columns.begin());
}

} // namespace exq::report
