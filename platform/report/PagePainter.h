#pragma once

#include "platform/report/RenderedDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegion>

namespace exq::report {

// Paints prepared pages on any painter (screen, printer, PDF, image) at a given scale:
// millimetres times `dotsPerMm` give device pixels, fonts keep their point sizes on paper.
class PagePainter {
public:
    PagePainter(QPainter& painter, double dotsPerMm);
    void paint(const RenderedDocument& doc, int pageIndex, const QPointF& offset = {});
    // One page of a document of `pageCount` pages (the page totals its texts print).
    void paint(const RenderedPage& page, int pageCount, const QPointF& offset = {});
    // The device rectangle of an item (the preview marks found text with it).
    QRectF deviceRect(const QRectF& mm, const QPointF& offset = {}) const;
    // Paints only the items that may reach `region` (device pixels): those whose boxes meet its
    // rows, whatever their columns, as a one-line text may run past its box sideways. The
    // painter's clip keeps the rest of the page as it was. Empty: every item (the default).
    void setExposed(const QRegion& region) { exposed_ = region; }

private:
    struct FontEntry {
        QFont font;
        QFontMetricsF metrics;
    };
    const FontEntry& fontFor(const ReportObject& o);
    void paintText(const RenderedItem& item, int pageCount, const QRectF& r);
    void paintRichText(const RenderedItem& item, const QFont& font, const QRectF& inner);

    bool reaches(const QRectF& itemRect, const ReportObject& style) const;

    QPainter& p_;
    double dpmm_;
    QRegion exposed_;
    double fontScale_;
    QHash<const ReportObject*, FontEntry*> fonts_;
    std::vector<std::unique_ptr<FontEntry>> owned_;
};

} // namespace exq::report
