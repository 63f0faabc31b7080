#pragma once

#include "platform/report/RenderedDocument.h"

#include <QFont>
#include <QPainter>

namespace exq::report {

// Draws a bar, line or pie chart in a device rectangle: title on top, legend of the series
// (of the categories, for a pie) on the right, category labels under the bars and points.
void paintChart(QPainter& painter, const ChartData& chart, const QRectF& box, double dotsPerMm, const QFont& font);

// The colour of the n-th series or slice when the template names none.
QColor chartColor(int index);

} // namespace exq::report
