/*
 * Draws a chart by cutting its rectangle down step by step: the title takes a strip off the top,
 * the legend a column off the right, and the rest goes to the axes with bars or lines, or to the
 * pie. Lengths are in device units, and `mm` is how many of those make a millimetre. Pie slices
 * and their legend entries both ask chartColor() by index, which keeps them matched; bars and
 * lines use the colour held in their series.
 */
#include "platform/report/ChartPainter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace exq::report {

// Colours repeat after the eighth: index 8 gives the first again. The index must not be negative,
// since its remainder would be negative too.
QColor chartColor(int index)
{
    static const QColor palette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                     QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f)};
    return palette[index % int(std::size(palette))];
}

namespace {

struct LegendEntry {
    QString label;
    QColor color;
};

// The legend on the right; gives the room left for the plot.
QRectF drawLegend(QPainter& p, const QRectF& box, const std::vector<LegendEntry>& entries, double mm)
{
    const QFontMetricsF metrics(p.font(), p.device());
    double width = 0;
    for (const LegendEntry& e : entries)
        width = std::max(width, metrics.horizontalAdvance(e.label));
    width += 5 * mm;
    double y = box.top() + mm;
    for (const LegendEntry& e : entries) {
        const QRectF swatch(box.right() - width, y + (metrics.height() - 2.5 * mm) / 2, 2.5 * mm, 2.5 * mm);
        p.fillRect(swatch, e.color);
        p.setPen(Qt::black);
        p.drawText(QPointF(swatch.right() + mm, y + metrics.ascent()), e.label);
        y += metrics.height() * 1.2;
    }
    return box.adjusted(0, 0, -width - mm, 0);
}

QString valueText(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'g', 12);
}

void drawAxes(QPainter& p, const ChartData& chart, QRectF plot, double mm, const QFontMetricsF& metrics)
{
    // Both limits start at zero, so the zero line lies inside the plot whatever the signs: 5 and 8
    // give 0 to 8, -3 and 4 give -3 to 4.
    double top = 0, bottom = 0;
    for (const auto& s : chart.series)
        for (double v : s.values) {
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
    // Equal only when there is no value other than zero; the range must not be empty, as yOf
    // divides by it.
    if (top == bottom)
        top = bottom + 1;
    const double labelWidth =
        std::max(metrics.horizontalAdvance(valueText(top)), metrics.horizontalAdvance(valueText(bottom))) + mm;
    plot.adjust(labelWidth, 0, 0, -metrics.height() - mm);
    // Device y grows downwards, so values count up from the bottom edge: with a range of -10 to 30
    // over 200 units, zero is 50 above the bottom.
    auto yOf = [&](double v) { return plot.bottom() - (v - bottom) / (top - bottom) * plot.height(); };

    p.setPen(QPen(Qt::black, 0.2 * mm));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    p.drawText(QPointF(plot.left() - labelWidth, yOf(top) + metrics.ascent() / 2), valueText(top));
    if (bottom < 0)
        p.drawText(QPointF(plot.left() - labelWidth, yOf(bottom)), valueText(bottom));

    const int n = int(chart.categories.size());
    if (n == 0)
        return;
    const double slot = plot.width() / n;
    for (int i = 0; i < n; ++i) {
        const QString& label = chart.categories[i];
        const double w = metrics.horizontalAdvance(label);
        p.setPen(Qt::black);
        p.drawText(QPointF(plot.left() + slot * (i + 0.5) - w / 2, plot.bottom() + mm + metrics.ascent()), label);
    }
    const int seriesCount = int(chart.series.size());
    for (int s = 0; s < seriesCount; ++s) {
        const auto& series = chart.series[size_t(s)];
        if (chart.type == ChartSpec::Type::Bar) {
            // The bars of a category share the middle 80 % of its slot: with 30 units and two
            // series, each bar is 12 wide, starting at 3 and 15.
            const double barWidth = slot * 0.8 / std::max(1, seriesCount);
            for (int i = 0; i < n; ++i) {
                // Each series must hold a value for every category, as the categories set the
                // count.
                const double v = series.values[size_t(i)];
                const double x = plot.left() + slot * i + slot * 0.1 + barWidth * s;
                // For a negative value yOf(v) lies below the zero line; ordering the two keeps the
                // height positive.
                p.fillRect(
                    QRectF(QPointF(x, std::min(yOf(v), yOf(0))), QPointF(x + barWidth, std::max(yOf(v), yOf(0)))),
                    series.color);
            }
        } else {
            QPainterPath path;
            for (int i = 0; i < n; ++i) {
                const QPointF point(plot.left() + slot * (i + 0.5), yOf(series.values[size_t(i)]));
                i == 0 ? path.moveTo(point) : path.lineTo(point);
            }
            p.setPen(QPen(series.color, 0.6 * mm));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            for (int i = 0; i < n; ++i)
                p.fillRect(QRectF(plot.left() + slot * (i + 0.5) - 0.8 * mm, yOf(series.values[size_t(i)]) - 0.8 * mm,
                                  1.6 * mm, 1.6 * mm),
                           series.color);
        }
    }
}

// Draws only the first series; a negative value takes no share, in the total and in its slice
// alike.
void drawPie(QPainter& p, const ChartData& chart, const QRectF& plot)
{
    if (chart.series.empty())
        return;
    const auto& values = chart.series.front().values;
    double total = 0;
    for (double v : values)
        total += std::max(0.0, v);
    if (total <= 0)
        return;
    const double side = std::min(plot.width(), plot.height());
    const QRectF circle(plot.center().x() - side / 2, plot.center().y() - side / 2, side, side);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock: 90 * 16
    // starts at the top, and negative spans go clockwise. Values 1 and 3 give spans of -1440 and
    // -4320.
    double start = 90 * 16;
    p.setPen(QPen(Qt::white, 0));
    for (size_t i = 0; i < values.size(); ++i) {
        const double span = -std::max(0.0, values[i]) / total * 360 * 16;
        p.setBrush(chartColor(int(i)));
        // Rounded only for drawing; `start` keeps its fraction, so rounding errors do not add up
        // around the circle.
        p.drawPie(circle, int(std::lround(start)), int(std::lround(span)));
        start += span;
    }
}

} // namespace

void paintChart(QPainter& p, const ChartData& chart, const QRectF& box, double mm, const QFont& font)
{
    p.save();
    p.setClipRect(box);
    p.setFont(font);
    const QFontMetricsF metrics(font, p.device());
    QRectF area = box.adjusted(mm, mm, -mm, -mm);
    if (!chart.title.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), area.top(), area.width(), metrics.height()), Qt::AlignHCenter, chart.title);
        area.setTop(area.top() + metrics.height() + mm);
    }
    std::vector<LegendEntry> legend;
    if (chart.type == ChartSpec::Type::Pie) {
        for (int i = 0; i < int(chart.categories.size()); ++i)
            legend.push_back({chart.categories[i], chartColor(i)});
    } else {
        for (const auto& s : chart.series)
            legend.push_back({s.label, s.color});
    }
    const QRectF plot = drawLegend(p, area, legend, mm);
    if (chart.type == ChartSpec::Type::Pie)
        drawPie(p, chart, plot);
    else
        drawAxes(p, chart, plot, mm, metrics);
    p.restore();
}

} // namespace exq::report
