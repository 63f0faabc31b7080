#pragma once

#include "platform/report/Expression.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace exq::report {

// The template as loaded from its XML (TEMPLATE_FORMAT.md). Lengths are millimetres.

struct FontSpec {
    QString family = QStringLiteral("Sans Serif");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

enum class ObjectKind { Text, Line, Rect, Picture, Barcode, QrCode, Chart };

// A chart drawn from the rows of a dataset: one category per row, one value per series.
struct ChartSeries {
    QString label;
    ExprPtr value;
    QColor color;
};
struct ChartSpec {
    enum class Type { Bar, Line, Pie };
    Type type = Type::Bar;
    QString dataset;
    ExprPtr category;
    std::vector<ChartSeries> series;
    TextTemplate title;
};

// How an object's height follows its band: fixed, grown by its own text (texts only), or
// stretched to the band's bottom when the band grows (frames and lines beside a long text).
enum class Stretch { None, Text, Band };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;      // reachable by name at run time (Report::object)
    QRectF box;        // relative to the band's top-left corner
    TextTemplate text; // text content, or the data of a barcode or QR code
    QString format;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    FontSpec font;
    QColor fill;               // invalid: none
    QColor stroke = Qt::black; // lines and frames
    double strokeWidth = 0.2;  // mm
    bool frame = false;        // text objects draw their box
    ExprPtr when;              // printed only where this holds
    QImage picture;
    ExprPtr pictureField; // a picture read from the row (image bytes), instead of a file
    bool keepAspect = false;
    double module = 0.254; // barcode narrow bar / QR module, mm
    Stretch stretch = Stretch::None;
    bool html = false; // the text is rich text (the HTML subset of Qt's text documents)
    std::shared_ptr<ChartSpec> chart;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    PageFooter,
    Summary,
    Header,
    Detail,
    Footer,
    GroupHeader,
    GroupFooter,
    Child
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;
    ExprPtr visible;     // printed only where this holds; a hidden band takes no space
    bool split = false;  // may be split across pages instead of moving whole to the next
    bool repeat = false; // headers: printed again at the top of each page their rows go on
    std::vector<ReportObject> objects;
    std::vector<Band> children; // printed right after the band, in order
};

struct Group {
    ExprPtr key;
    std::optional<Band> header, footer;
    bool keepTogether = false; // starts on a new page rather than break, when it fits on one
};

// A query parameter of a detail block, taken from its master's row.
struct BlockParam {
    QString name;
    ExprPtr value;
};

// Rows of one dataset: column header, groups (outermost first), the detail band, a footer.
// Detail blocks run under each row of their master, after its detail band.
struct DataBlock {
    QString dataset;
    std::optional<Band> header, footer;
    std::vector<Group> groups;
    Band detail;
    ExprPtr filter;                 // rows where this does not hold are skipped
    std::vector<BlockParam> params; // a detail block's dataset is opened again with these
    std::vector<DataBlock> details;
};

struct PageTemplate {
    QString name;
    QSizeF size{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    std::optional<Band> reportTitle, pageHeader, pageFooter, summary;
    std::vector<DataBlock> blocks;
};

struct ReportTemplate {
    QString name;
    std::vector<PageTemplate> pages;
};

// Visitors over a template's parts, nested detail blocks and child bands included.
template <typename F> void forEachBandOf(DataBlock& block, F f)
{
    if (block.header)
        f(*block.header);
    if (block.footer)
        f(*block.footer);
    f(block.detail);
    for (Group& g : block.groups) {
        if (g.header)
            f(*g.header);
        if (g.footer)
            f(*g.footer);
    }
    for (DataBlock& d : block.details)
        forEachBandOf(d, f);
}

template <typename F> void forEachBand(PageTemplate& page, F f)
{
    for (auto* b : {&page.reportTitle, &page.pageHeader, &page.pageFooter, &page.summary})
        if (*b)
            f(**b);
    for (DataBlock& block : page.blocks)
        forEachBandOf(block, f);
}

template <typename F> void forEachBlock(DataBlock& block, F f)
{
    f(block);
    for (DataBlock& d : block.details)
        forEachBlock(d, f);
}

template <typename F> void forEachObject(Band& band, F f)
{
    for (ReportObject& o : band.objects)
        f(o);
    for (Band& c : band.children)
        forEachObject(c, f);
}

} // namespace exq::report
