/*
 * Sorts a tree list by hidden typed values when its header is clicked. EnableListViewSort stores
 * the column kinds on the list as a property and hooks the header; a click updates the shared
 * state and calls sortItems, which compares rows through SortableItem's operator<. That operator
 * looks the kinds up again from the list and leaves the comparison to CompareSortValues. Call
 * EnableListViewSort once per list, since a second call would add another handler and apply each
 * click twice.
 */
#include "core/widgets/ListViewSort.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTreeWidget>
#include <limits>

namespace exq {

namespace {

constexpr int kSortRole = Qt::UserRole + 40;
constexpr const char* kKindsProperty = "exqSortKinds";

QVariant storedValue(const QTreeWidgetItem& item, int column)
{
    // A cell without a stored value compares by its text.
    const QVariant v = item.data(column, kSortRole);
    return v.isValid() ? v : QVariant(item.text(column));
}

SortKind kindOf(const QTreeWidget* list, int column)
{
    const QVariantList kinds = list ? list->property(kKindsProperty).toList() : QVariantList();
    // A column beyond the kinds given, or an item outside a list, compares as Text.
    return column >= 0 && column < kinds.size() ? static_cast<SortKind>(kinds.at(column).toInt()) : SortKind::Text;
}

} // namespace

int CompareSortValues(SortKind kind, const QVariant& a, const QVariant& b)
{
    switch (kind) {
    case SortKind::DateTime: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        // An invalid date becomes the smallest qint64, so blanks compare equal to each other and
        // below real dates.
        const qint64 mx = x.isValid() ? x.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 my = y.isValid() ? y.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return mx < my ? -1 : (mx > my ? 1 : 0);
    }
    case SortKind::Number: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case SortKind::Text:
        break;
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

bool SortableItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    const int column = list ? list->sortColumn() : 0;
    return CompareSortValues(kindOf(list, column), storedValue(*this, column), storedValue(other, column)) < 0;
}

void SetSortValue(QTreeWidgetItem* item, int column, const QVariant& value)
{
    item->setData(column, kSortRole, value);
}

void EnableListViewSort(QTreeWidget* list, const QList<SortKind>& kinds, ListViewSortState& state)
{
    QVariantList stored;
    for (SortKind kind : kinds)
        stored.append(static_cast<int>(kind));
    list->setProperty(kKindsProperty, stored);
    // Qt's own sorting would also act on clicks and re-sort on inserts; here the handler below
    // decides when rows move.
    list->setSortingEnabled(false);
    QHeaderView* header = list->header();
    header->setSectionsClickable(true);
    // From column 0 ascending, a click on 0 gives 0 descending, and a click on 2 then gives 2
    // descending, as the direction carries over.
    QObject::connect(header, &QHeaderView::sectionClicked, list, [list, &state](int column) {
        if (column == state.column)
            state.order = state.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            state.column = column;
        list->sortItems(state.column, state.order);
        list->header()->setSortIndicatorShown(true);
        list->header()->setSortIndicator(state.column, state.order);
    });
}

} // namespace exq
