#pragma once

// Column sorting of a list view (a QTreeWidget in report style), as the history lists sort:
// clicking the sort column again reverses the direction, clicking another column sorts by it
// in the current direction. Each column compares its stored value (set with SetSortValue) by
// its kind, never the text shown: a date column compares dates, whatever format shows them.
#include <QList>
#include <QTreeWidgetItem>
#include <QVariant>

class QTreeWidget;

namespace exq {

enum class SortKind {
    Text,     // without regard to case
    DateTime, // a value that is not a date-time sorts as the earliest
    Number,
};

// Where a list's sort stands; a screen may keep one for the whole run.
struct ListViewSortState {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// A row that compares by its columns' stored values and kinds.
class SortableItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// The value a column of the row compares by (the text shown stays as set).
void SetSortValue(QTreeWidgetItem* item, int column, const QVariant& value);

// Header clicks sort `list` (whose rows are SortableItem) by the kinds given per column,
// keeping the column and direction in `state`, which must outlive the list.
void EnableListViewSort(QTreeWidget* list, const QList<SortKind>& kinds, ListViewSortState& state);

// The comparison of two stored values of a kind: negative, zero or positive.
int CompareSortValues(SortKind kind, const QVariant& a, const QVariant& b);

} // namespace exq
