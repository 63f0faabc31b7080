#include "platform/report/PagePainter.h"

#include <QPaintDevice>

namespace exq::report {

namespace {
constexpr double kTextPadding = 0.5; // mm between a text box's edge and its text
}

PagePainter::PagePainter(QPainter& painter, double dotsPerMm) : p_(painter), dpmm_(dotsPerMm)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    fontScale_ = dotsPerMm * 25.4 / double(dpi > 0 ? dpi : 96);
}

QRectF PagePainter::deviceRect(const QRectF& mm, const QPointF& offset) const
{
    return QRectF(mm.x() * dpmm_, mm.y() * dpmm_, mm.width() * dpmm_, mm.height() * dpmm_).translated(offset);
}

const PagePainter::FontEntry& PagePainter::fontFor(const ReportObject& o)
{
    if (FontEntry* e = fonts_.value(&o))
        return *e;
    QFont f(o.font.family);
    f.setPointSizeF(o.font.size * fontScale_);
    f.setBold(o.font.bold);
    f.setItalic(o.font.italic);
    f.setUnderline(o.font.underline);
    owned_.push_back(std::make_unique<FontEntry>(FontEntry{f, QFontMetricsF(f, p_.device())}));
    fonts_.insert(&o, owned_.back().get());
    return *owned_.back();
}

void PagePainter::paint(const RenderedDocument& doc, int pageIndex, const QPointF& offset)
{
    if (pageIndex < 0 || size_t(pageIndex) >= doc.pages.size())
        return;
    const RenderedPage& page = doc.pages[size_t(pageIndex)];
    for (const RenderedItem& item : page.items) {
        const ReportObject& o = *item.style;
        const QRectF r = deviceRect(item.box, offset);
        switch (item.kind) {
        case RenderedItem::Kind::Text:
            if (o.fill.isValid())
                p_.fillRect(r, o.fill);
            if (o.frame) {
                p_.setPen(QPen(o.stroke, o.strokeWidth * dpmm_));
                p_.setBrush(Qt::NoBrush);
                p_.drawRect(r);
            }
            paintText(doc, item, r);
            break;
        case RenderedItem::Kind::Line:
            p_.setPen(QPen(o.stroke, o.strokeWidth * dpmm_));
            p_.drawLine(r.topLeft(), r.bottomRight());
            break;
        case RenderedItem::Kind::Rect:
            p_.setPen(o.frame || !o.fill.isValid() ? QPen(o.stroke, o.strokeWidth * dpmm_) : QPen(Qt::NoPen));
            p_.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            p_.drawRect(r);
            break;
        case RenderedItem::Kind::Picture:
            p_.drawImage(r, o.picture);
            break;
        case RenderedItem::Kind::Bars: {
            // Bars keep their exact widths: no smoothing that would blur module edges.
            const bool aa = p_.testRenderHint(QPainter::Antialiasing);
            p_.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& bar : *item.bars)
                p_.fillRect(deviceRect(bar.translated(item.box.topLeft()), offset), Qt::black);
            p_.setRenderHint(QPainter::Antialiasing, aa);
            break;
        }
        }
    }
}

void PagePainter::paintText(const RenderedDocument& doc, const RenderedItem& item, const QRectF& r)
{
    const QString text = doc.textOf(item);
    if (text.isEmpty())
        return;
    const ReportObject& o = *item.style;
    const FontEntry& fe = fontFor(o);
    p_.setFont(fe.font);
    p_.setPen(o.font.color);
    const double pad = kTextPadding * dpmm_;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    if (o.wrap || text.contains(QLatin1Char('\n'))) {
        p_.drawText(inner, int(o.align) | Qt::TextWordWrap, text);
        return;
    }
    // One line: place the baseline directly, the cheapest way to draw text on any device.
    double x = inner.left();
    if (o.align & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double width = fe.metrics.horizontalAdvance(text);
        x = (o.align & Qt::AlignRight) ? inner.right() - width : inner.left() + (inner.width() - width) / 2;
    }
    const double textHeight = fe.metrics.ascent() + fe.metrics.descent();
    double top = inner.top() + (inner.height() - textHeight) / 2;
    if (o.align & Qt::AlignTop)
        top = inner.top();
    else if (o.align & Qt::AlignBottom)
        top = inner.bottom() - textHeight;
    p_.drawText(QPointF(x, top + fe.metrics.ascent()), text);
}

} // namespace exq::report
