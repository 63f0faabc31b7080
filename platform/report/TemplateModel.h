#pragma once

#include "platform/report/Expression.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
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

enum class ObjectKind { Text, Line, Rect, Picture, Barcode, QrCode };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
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
    double module = 0.254; // barcode narrow bar / QR module, mm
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
    std::vector<ReportObject> objects;
    std::vector<Band> children; // printed right after the band, in order
};

struct Group {
    ExprPtr key;
    std::optional<Band> header, footer;
};

// Rows of one dataset: column header, groups (outermost first), the detail band, a footer.
struct DataBlock {
    QString dataset;
    std::optional<Band> header, footer;
    std::vector<Group> groups;
    Band detail;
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

} // namespace exq::report
