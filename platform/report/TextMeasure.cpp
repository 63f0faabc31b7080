/*
 * Measures report texts with the metrics of a PDF device at 1200 dpi, so heights and line breaks
 * are those of paper. Boxes come in millimetres; wrapWidth turns them into device pixels, and
 * results are divided by dotsPerMm_ on the way out. Plain text goes through font metrics or a text
 * layout, rich text through a document stripped of its images. Fonts are cached by object address,
 * so an object must neither move nor change its font while one measurer serves it.
 */
#include "platform/report/TextMeasure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>

namespace exq::report {

namespace {
constexpr int kMeasureDpi = 1200; // the PDF export's resolution
}

QFont reportFont(const FontSpec& spec, double pointScale)
{
    QFont f(spec.family);
    f.setPointSizeF(spec.size * pointScale);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    return f;
}

RichTextDocument::RichTextDocument(const QString& html, const QFont& font, double width)
{
    setDefaultFont(font);
    setDocumentMargin(0);
    setHtml(html);
    // Qt's image handler would read a named file itself when no resource is given: images
    // leave the document before anything lays it out.
    std::vector<std::pair<int, int>> images;
    for (QTextBlock block = begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
                images.emplace_back(it.fragment().position(), it.fragment().length());
    QTextCursor cursor(this);
    // Last image first: removing one at position 10 leaves an earlier one at 3 where it was
    // recorded.
    for (auto image = images.rbegin(); image != images.rend(); ++image) {
        cursor.setPosition(image->first);
        cursor.setPosition(image->first + image->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    setTextWidth(width);
}

QVariant RichTextDocument::loadResource(int, const QUrl&)
{
    return {};
}

TextMeasure::TextMeasure() : sink_(&discarded_), device_(&sink_), dotsPerMm_(kMeasureDpi / 25.4)
{
    // Must precede the first fontFor call, as a font built for device_ takes its resolution, which
    // dotsPerMm_ also assumes.
    device_.setResolution(kMeasureDpi);
}

const QFont& TextMeasure::fontFor(const ReportObject& o)
{
    auto it = fonts_.find(&o);
    if (it == fonts_.end())
        it = fonts_.insert(&o, QFont(reportFont(o.font), &device_));
    return *it;
}

double TextMeasure::wrapWidth(const ReportObject& o) const
{
    // A 50 mm box leaves 49 mm, about 2315 pixels. A box narrower than its padding would give a
    // negative width, hence the floor of one pixel.
    return std::max(1.0, (o.box.width() - 2 * kTextPadding) * dotsPerMm_);
}

double TextMeasure::height(const ReportObject& o, const QString& text)
{
    const QFontMetricsF metrics(fontFor(o), &device_);
    // The huge height leaves the text unbounded below; the blank gives an empty text the height of
    // one line.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, wrapWidth(o), 1e9), int(o.align) | Qt::TextWordWrap,
                                               text.isEmpty() ? QStringLiteral(" ") : text);
    return bounds.height() / dotsPerMm_;
}

double TextMeasure::richHeight(const ReportObject& o, const QString& html)
{
    RichTextDocument doc(html, fontFor(o), wrapWidth(o));
    doc.documentLayout()->setPaintDevice(&device_);
    // Set again because the constructor laid the text out before the document had this device.
    doc.setTextWidth(wrapWidth(o));
    return doc.size().height() / dotsPerMm_;
}

QStringList TextMeasure::lines(const ReportObject& o, const QString& text, double* lineHeight)
{
    const QFont& font = fontFor(o);
    const QFontMetricsF metrics(font, &device_);
    *lineHeight = metrics.height() / dotsPerMm_;
    QStringList out;
    // QTextLayout does not break at '\n', so each paragraph gets a layout of its own.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, &device_);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrapWidth(o));
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            out << QString();
    }
    return out;
}

} // namespace exq::report
