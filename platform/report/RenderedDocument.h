#pragma once

#include "platform/report/TemplateModel.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace exq::report {

// A chart's values as read from its dataset: one category per row, one value per series.
struct ChartData {
    ChartSpec::Type type = ChartSpec::Type::Bar;
    QString title;
    QStringList categories;
    struct Series {
        QString label;
        QColor color;
        std::vector<double> values; // one per category
    };
    std::vector<Series> series;
};

// What a prepared page holds: drawing items positioned in millimetres on the page. Preview,
// printer and every export paint or read these same items.
struct RenderedItem {
    enum class Kind { Text, Line, Rect, Picture, Bars, Chart };
    Kind kind = Kind::Text;
    QRectF box;                                      // mm on the page; a line runs from topLeft to bottomRight
    QString text;                                    // may hold totalPagesMark() until painted
    const ReportObject* style = nullptr;             // font, colours, alignment; owned by the template
    std::shared_ptr<const std::vector<QRectF>> bars; // barcode modules, mm relative to box
    std::shared_ptr<const QImage> image;             // a picture read from the row
    QString richText;                                // HTML of a rich text; `text` holds its plain text
    std::shared_ptr<const ChartData> chart;
};

struct RenderedPage {
    QSizeF size{210, 297};
    std::vector<RenderedItem> items;
};

// Text of an item as printed in a document of `pageCount` pages: deferred page totals filled in.
inline QString printedText(const RenderedItem& item, qsizetype pageCount)
{
    if (!item.text.contains(totalPagesMark()))
        return item.text;
    return QString(item.text).replace(totalPagesMark(), QString::number(pageCount));
}

struct RenderedDocument {
    std::shared_ptr<const ReportTemplate> source; // keeps the items' styles alive
    std::vector<RenderedPage> pages;

    QString textOf(const RenderedItem& item) const { return printedText(item, qsizetype(pages.size())); }
};

} // namespace exq::report
