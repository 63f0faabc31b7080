#pragma once

#include "platform/report/RenderedDocument.h"

#include <vector>

namespace exq::report {

// The texts of a page read as a table: rows of items that share a line, left to right.
// The RTF and spreadsheet exports write the report's content in this shape.
using TextRow = std::vector<const RenderedItem*>;
std::vector<TextRow> textRows(const RenderedPage& page);

// Column positions shared by every page: the distinct left edges of texts, in mm, rounded.
std::vector<int> textColumns(const RenderedDocument& doc);
// Adds a page's left edges to `columns`, which stays sorted and distinct (pages read one at a time).
void addTextColumns(const RenderedPage& page, std::vector<int>& columns);
int columnOf(const std::vector<int>& columns, const RenderedItem& item);

} // namespace exq::report
