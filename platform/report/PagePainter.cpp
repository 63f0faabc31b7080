/*
 * Draws finished report pages through a QPainter, turning millimetre boxes into device pixels with
 * one scale factor. Painting walks a page's items in their stored order, so later items cover
 * earlier ones, skips those whose rows miss the exposed region and draws the others by kind. Text
 * takes one of three routes: rich text through a document layout, wrapped or multi-line text
 * through QPainter's rectangle layout, and single lines placed by their baseline. Fonts are cached
 * by the address of the style object, so those objects must stay alive and unchanged while the
 * painter is in use.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/ChartPainter.h"
#include "platform/report/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace exq::report {

namespace {

// The picture inside its box, keeping its proportions when asked and centred.
QRectF pictureRect(const QRectF& box, const QImage& image, bool keepAspect)
{
    if (!keepAspect || image.isNull())
        return box;
    QSizeF size = image.size();
    // A 200 x 100 image in a 50 x 50 box scales to 50 x 25; centring then leaves 12.5 above and
    // below it.
    size.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

} // namespace

PagePainter::PagePainter(QPainter& painter, double dotsPerMm) : p_(painter), dpmm_(dotsPerMm)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Ratio of the wanted dots per inch to the device's own: 1200 / 25.4 dots per mm on a 1200 dpi
    // device gives 1, while twice the density of a 96 dpi screen gives 2. No device, or a dpi of
    // zero, counts as 96.
    fontScale_ = dotsPerMm * 25.4 / double(dpi > 0 ? dpi : 96);
}

QRectF PagePainter::deviceRect(const QRectF& mm, const QPointF& offset) const
{
    // The offset is in device pixels, as it is added after the scaling.
    return QRectF(mm.x() * dpmm_, mm.y() * dpmm_, mm.width() * dpmm_, mm.height() * dpmm_).translated(offset);
}

const PagePainter::FontEntry& PagePainter::fontFor(const ReportObject& o)
{
    if (FontEntry* e = fonts_.value(&o))
        return *e;
    const QFont f = reportFont(o.font, fontScale_);
    // Each entry has its own allocation, so the pointers in the hash and the references handed out
    // survive the vector's growth.
    owned_.push_back(std::make_unique<FontEntry>(FontEntry{f, QFontMetricsF(f, p_.device())}));
    fonts_.insert(&o, owned_.back().get());
    return *owned_.back();
}

void PagePainter::paint(const RenderedDocument& doc, int pageIndex, const QPointF& offset)
{
    if (pageIndex < 0 || size_t(pageIndex) >= doc.pages.size())
        return;
    paint(doc.pages[size_t(pageIndex)], int(doc.pages.size()), offset);
}

bool PagePainter::reaches(const QRectF& itemRect, const ReportObject& style) const
{
    if (exposed_.isEmpty())
        return true;
    // A stroke, a grown text's last hair and smoothing reach a little past the box.
    const double margin = 2 + style.strokeWidth * dpmm_;
    // A box with negative width or height is turned round first, so that top lies above bottom.
    const QRectF r = itemRect.normalized();
    const QRect across = exposed_.boundingRect();
    const int top = int(std::floor(r.top() - margin));
    const int bottom = int(std::ceil(r.bottom() + margin));
    // With rows 100 to 199 exposed and no stroke, a box from y 200 to 220 becomes rows 198 to 222
    // and is painted; one that starts at 210 begins at row 208 and is skipped.
    return exposed_.intersects(QRect(across.left(), top, std::max(across.width(), 1), bottom - top + 1));
}

void PagePainter::paint(const RenderedPage& page, int pageCount, const QPointF& offset)
{
    for (const RenderedItem& item : page.items) {
        const ReportObject& o = *item.style;
        const QRectF r = deviceRect(item.box, offset);
        if (!reaches(r, o))
            continue;
        switch (item.kind) {
        case RenderedItem::Kind::Text:
            // Fill and frame go first, so that the text lies on top of them.
            if (o.fill.isValid())
                p_.fillRect(r, o.fill);
            if (o.frame) {
                p_.setPen(QPen(o.stroke, o.strokeWidth * dpmm_));
                p_.setBrush(Qt::NoBrush);
                p_.drawRect(r);
            }
            paintText(item, pageCount, r);
            break;
        case RenderedItem::Kind::Line:
            p_.setPen(QPen(o.stroke, o.strokeWidth * dpmm_));
            // The line is the box's diagonal: zero height makes it horizontal, zero width
            // vertical.
            p_.drawLine(r.topLeft(), r.bottomRight());
            break;
        case RenderedItem::Kind::Rect:
            // Without a frame the outline is dropped only when there is a fill; with neither, the
            // rectangle would be invisible.
            p_.setPen(o.frame || !o.fill.isValid() ? QPen(o.stroke, o.strokeWidth * dpmm_) : QPen(Qt::NoPen));
            p_.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            p_.drawRect(r);
            break;
        case RenderedItem::Kind::Picture: {
            // An image carried by the item wins over the picture of the template object.
            const QImage& image = item.image ? *item.image : o.picture;
            p_.drawImage(pictureRect(r, image, o.keepAspect), image);
            break;
        }
        case RenderedItem::Kind::Chart:
            paintChart(p_, *item.chart, r, dpmm_, fontFor(o).font);
            break;
        case RenderedItem::Kind::Bars: {
            // Bars keep their exact widths: no smoothing that would blur module edges.
            const bool aa = p_.testRenderHint(QPainter::Antialiasing);
            p_.setRenderHint(QPainter::Antialiasing, false);
            // Bars are stored relative to the item's corner, in mm: a bar at x 2 in an item at x
            // 10 is painted from 12 mm.
            for (const QRectF& bar : *item.bars)
                p_.fillRect(deviceRect(bar.translated(item.box.topLeft()), offset), Qt::black);
            p_.setRenderHint(QPainter::Antialiasing, aa);
            break;
        }
        }
    }
}

void PagePainter::paintText(const RenderedItem& item, int pageCount, const QRectF& r)
{
    const ReportObject& o = *item.style;
    const FontEntry& fe = fontFor(o);
    const double pad = kTextPadding * dpmm_;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    if (o.html) {
        paintRichText(item, fe.font, inner);
        return;
    }
    const QString text = printedText(item, pageCount);
    if (text.isEmpty())
        return;
    p_.setFont(fe.font);
    p_.setPen(o.font.color);
    if (o.wrap || text.contains(QLatin1Char('\n'))) {
        // A grown text's box was measured for it: a hair of difference must not cut a line.
        const int clip = o.stretch == Stretch::Text ? int(Qt::TextDontClip) : 0;
        p_.drawText(inner, int(o.align) | Qt::TextWordWrap | clip, text);
        return;
    }
    // One line: place the baseline directly, the cheapest way to draw text on any device.
    double x = inner.left();
    // For an inner box from 10 to 110 and a text 40 wide, right alignment starts at 70 and
    // centring at 40; left alignment needs no measuring.
    if (o.align & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double width = fe.metrics.horizontalAdvance(text);
        x = (o.align & Qt::AlignRight) ? inner.right() - width : inner.left() + (inner.width() - width) / 2;
    }
    const double textHeight = fe.metrics.ascent() + fe.metrics.descent();
    // Vertical centring is the default: a height of 40 with ascent 12 and descent 4 puts the top
    // at 12 and the baseline at 24.
    double top = inner.top() + (inner.height() - textHeight) / 2;
    if (o.align & Qt::AlignTop)
        top = inner.top();
    else if (o.align & Qt::AlignBottom)
        top = inner.bottom() - textHeight;
    p_.drawText(QPointF(x, top + fe.metrics.ascent()), text);
}

} // namespace exq::report

namespace exq::report {

void PagePainter::paintRichText(const RenderedItem& item, const QFont& font, const QRectF& inner)
{
    if (item.richText.isEmpty())
        return;
    RichTextDocument rich(item.richText, font, inner.width());
    rich.documentLayout()->setPaintDevice(p_.device());
    rich.setTextWidth(inner.width());
    p_.save();
    p_.translate(inner.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, item.style->font.color);
    context.clip = QRectF(0, 0, inner.width(), inner.height());
    // The clip is set after the translation, so it is in the box's own coordinates; save and
    // restore keep both away from the next items.
    p_.setClipRect(context.clip);
    rich.documentLayout()->draw(&p_, context);
    p_.restore();
}

} // namespace exq::report
