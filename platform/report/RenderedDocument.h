#pragma once

#include "platform/report/TemplateModel.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace exq::report {

// What a prepared page holds: drawing items positioned in millimetres on the page. Preview,
// printer and every export paint or read these same items.
struct RenderedItem {
    enum class Kind { Text, Line, Rect, Picture, Bars };
    Kind kind = Kind::Text;
    QRectF box;                                      // mm on the page; a line runs from topLeft to bottomRight
    QString text;                                    // may hold totalPagesMark() until painted
    const ReportObject* style = nullptr;             // font, colours, alignment; owned by the template
    std::shared_ptr<const std::vector<QRectF>> bars; // barcode modules, mm relative to box
};

struct RenderedPage {
    QSizeF size{210, 297};
    std::vector<RenderedItem> items;
};

struct RenderedDocument {
    std::shared_ptr<const ReportTemplate> source; // keeps the items' styles alive
    std::vector<RenderedPage> pages;

    // Text of an item as printed: deferred page totals filled in.
    QString textOf(const RenderedItem& item) const
    {
        if (!item.text.contains(totalPagesMark()))
            return item.text;
        return QString(item.text).replace(totalPagesMark(), QString::number(pages.size()));
    }
};

} // namespace exq::report
