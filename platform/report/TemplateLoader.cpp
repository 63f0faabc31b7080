/*
 * Builds a ReportTemplate from XML in one forward pass over a stream reader. Reader descends from
 * pages to data blocks, groups, bands and objects; its element methods start on a start tag and
 * return with the matching end tag consumed, which is what keeps the nested loops in step. Styles
 * gather in a map as they are met, so a style has to stand before the page that uses it. Faults
 * found on the way are thrown as ReportError, so the caller gets a complete template or none.
 * TemplateLoader finds the file by name and passes its folder along for pictures.
 */
#include "platform/report/TemplateLoader.h"

#include "platform/app/ProgramFiles.h"
#include "platform/report/ChartPainter.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QXmlStreamReader>

namespace exq::report {

namespace {

// Recursive-descent reader over one document. The stream moves forward only, so an instance serves
// for a single read().
class Reader {
public:
    Reader(const QByteArray& xml, QString baseDir) : xml_(xml), baseDir_(std::move(baseDir)) {}

    ReportTemplate read()
    {
        ReportTemplate t;
        // Empty input, or XML broken before the first element, ends here too and gets this same
        // message.
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("report"))
            fail(QStringLiteral("o elemento principal deve ser <report>"));
        t.name = attr("name");
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("style"))
                readStyle();
            else if (xml_.name() == QLatin1String("page"))
                t.pages.push_back(readPage(int(t.pages.size())));
            else
                unexpected();
        }
        // Broken XML makes readNextStartElement return false, just as an end tag does, so the
        // loops unwind quietly. Without this check a truncated file could pass as a shorter
        // template.
        if (xml_.hasError())
            fail(xml_.errorString());
        return t;
    }

private:
    // The line is where the reader stands now, which may be past the cause: a missing <detail> is
    // noticed only at the end of its <data>.
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(
            QStringLiteral("Modelo de relatório inválido (linha %1): %2").arg(xml_.lineNumber()).arg(what));
    }
    [[noreturn]] void unexpected() const
    {
        fail(QStringLiteral("elemento <%1> não esperado aqui").arg(xml_.name().toString()));
    }
    // Gives an empty string for a missing attribute as well as an empty one; has() tells them
    // apart. Attributes belong to the current start tag, so read them before moving to children or
    // text.
    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }
    // The fallback stands in only for a missing attribute; one that is present but empty or
    // malformed fails. Parsing ignores the system locale: "12.5" is read, "12,5" is refused.
    double number(const char* name, double fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("o atributo %1 deve ser um número (milímetros, com ponto)").arg(QLatin1String(name)));
        return v;
    }
    // Unlike number() and color(), this does not reject odd values: whatever is not exactly "true"
    // or "1", such as "TRUE", counts as false, even when the fallback is true.
    bool flag(const char* name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        return attr(name) == QLatin1String("true") || attr(name) == QLatin1String("1");
    }
    QColor color(const char* name, const QColor& fallback) const
    {
        if (!has(name))
            return fallback;
        const QColor c = QColor::fromString(attr(name));
        if (!c.isValid())
            fail(QStringLiteral("cor inválida em %1").arg(QLatin1String(name)));
        return c;
    }

    // Overwrites only what the element states, using the present values of `f` as fallbacks. That
    // lets readObject lay an object's own attributes over a style.
    void readFont(FontSpec& f) const
    {
        if (has("font"))
            f.family = attr("font");
        f.size = number("size", f.size);
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
        f.color = color("color", f.color);
    }

    void readStyle()
    {
        FontSpec f;
        readFont(f);
        const QString name = attr("name");
        if (name.isEmpty())
            fail(QStringLiteral("<style> sem nome"));
        // A repeated name replaces the earlier style for objects read from here on; objects
        // already read hold their own copy.
        styles_[name] = f;
        xml_.skipCurrentElement();
    }

    PageTemplate readPage(int index)
    {
        PageTemplate p;
        // Unnamed pages are numbered from 1 by position: the first is "Page1", and an unnamed
        // third is "Page3" even if the others have names.
        p.name = has("name") ? attr("name") : QStringLiteral("Page%1").arg(index + 1);
        if (has("size")) {
            const QString s = attr("size").toUpper();
            const QPageSize::PageSizeId id = s == QLatin1String("A4")       ? QPageSize::A4
                                             : s == QLatin1String("A5")     ? QPageSize::A5
                                             : s == QLatin1String("A3")     ? QPageSize::A3
                                             : s == QLatin1String("LETTER") ? QPageSize::Letter
                                             : s == QLatin1String("LEGAL")  ? QPageSize::Legal
                                                                            : QPageSize::Custom;
            // Custom serves here as the mark of a name that matched none of the known sizes.
            if (id == QPageSize::Custom)
                fail(QStringLiteral("tamanho de página desconhecido: %1").arg(attr("size")));
            p.size = QPageSize(id).size(QPageSize::Millimeter);
        }
        // Explicit measures win over the named size, one by one: size="A4" with height="100" gives
        // 210 x 100 mm.
        p.size = QSizeF(number("width", p.size.width()), number("height", p.size.height()));
        // Turns the page only when it is taller than wide, so A4 becomes 297 x 210 while measures
        // already given as wide stay put. It has to follow the width and height step to see the
        // final size.
        if (attr("orientation") == QLatin1String("landscape") && p.size.width() < p.size.height())
            p.size.transpose();
        if (has("margins")) {
            const QStringList m = attr("margins").split(QLatin1Char(','));
            bool ok = m.size() == 4;
            double v[4] = {0, 0, 0, 0};
            // `ok` guards the indexing as well: with a count other than four the loop does not
            // run, and the first bad number ends it.
            for (int i = 0; ok && i < 4; ++i)
                v[i] = m[i].trimmed().toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("margins deve ter quatro números: esquerda,topo,direita,base"));
            p.margins = QMarginsF(v[0], v[1], v[2], v[3]);
        }
        while (xml_.readNextStartElement()) {
            // A view into the reader's data, not a copy, so it must not be used after a branch has
            // moved the reader on.
            const auto n = xml_.name();
            // A repeated band element replaces the earlier one, whereas <data> blocks add up in
            // document order.
            if (n == QLatin1String("reportTitle"))
                p.reportTitle = readBand(BandKind::ReportTitle);
            else if (n == QLatin1String("pageHeader"))
                p.pageHeader = readBand(BandKind::PageHeader);
            else if (n == QLatin1String("pageFooter"))
                p.pageFooter = readBand(BandKind::PageFooter);
            else if (n == QLatin1String("summary"))
                p.summary = readBand(BandKind::Summary);
            else if (n == QLatin1String("data"))
                p.blocks.push_back(readData());
            else
                unexpected();
        }
        return p;
    }

    // Calls itself for a <data> inside a <data>, which lands in `details` of the outer block.
    DataBlock readData()
    {
        DataBlock d;
        d.dataset = attr("dataset");
        if (d.dataset.isEmpty())
            fail(QStringLiteral("<data> sem o atributo dataset"));
        if (has("filter"))
            d.filter = expression("filter");
        // Tells a missing <detail> from an empty one: <detail/> is enough to satisfy the check
        // after the loop.
        bool detail = false;
        while (xml_.readNextStartElement()) {
            const auto n = xml_.name();
            if (n == QLatin1String("header"))
                d.header = readBand(BandKind::Header);
            else if (n == QLatin1String("footer"))
                d.footer = readBand(BandKind::Footer);
            else if (n == QLatin1String("detail")) {
                d.detail = readBand(BandKind::Detail);
                detail = true;
            } else if (n == QLatin1String("group"))
                d.groups.push_back(readGroup());
            else if (n == QLatin1String("param")) {
                // An empty name is refused, but a value need only be present; its text is left to
                // the expression parser.
                if (attr("name").isEmpty() || !has("value"))
                    fail(QStringLiteral("<param> precisa de name e value"));
                d.params.push_back({attr("name"), expression("value")});
                xml_.skipCurrentElement();
            } else if (n == QLatin1String("data"))
                d.details.push_back(readData());
            else
                unexpected();
        }
        // Checked after the loop because <detail> may stand anywhere among the children.
        if (!detail)
            fail(QStringLiteral("<data dataset=\"%1\"> sem <detail>").arg(d.dataset));
        return d;
    }

    // Both bands are optional and may come in either order; only `by` is required.
    Group readGroup()
    {
        Group g;
        if (attr("by").isEmpty())
            fail(QStringLiteral("<group> sem o atributo by"));
        g.key = expression("by");
        g.keepTogether = flag("keepTogether", false);
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("groupHeader"))
                g.header = readBand(BandKind::GroupHeader);
            else if (xml_.name() == QLatin1String("groupFooter"))
                g.footer = readBand(BandKind::GroupFooter);
            else
                unexpected();
        }
        return g;
    }

    // Reads bands of whatever kind, the caller naming it from the element. Child bands recurse and
    // may nest; other elements go to readObject, which rejects those it does not know.
    Band readBand(BandKind kind)
    {
        Band b;
        b.kind = kind;
        b.height = number("height", 0);
        if (has("visible"))
            b.visible = expression("visible");
        b.split = flag("split", false);
        b.repeat = flag("repeat", false);
        // Children come through here as BandKind::Child, so a repeat on <child> is refused as
        // well.
        if (b.repeat && kind != BandKind::Header && kind != BandKind::GroupHeader)
            fail(QStringLiteral("repeat vale só em <header> e <groupHeader>"));
        while (xml_.readNextStartElement()) {
            const auto n = xml_.name();
            if (n == QLatin1String("child"))
                b.children.push_back(readBand(BandKind::Child));
            else
                b.objects.push_back(readObject());
        }
        return b;
    }

    ReportObject readObject()
    {
        ReportObject o;
        const auto n = xml_.name();
        if (n == QLatin1String("text"))
            o.kind = ObjectKind::Text;
        else if (n == QLatin1String("line"))
            o.kind = ObjectKind::Line;
        else if (n == QLatin1String("rect"))
            o.kind = ObjectKind::Rect;
        else if (n == QLatin1String("picture"))
            o.kind = ObjectKind::Picture;
        else if (n == QLatin1String("barcode"))
            o.kind = ObjectKind::Barcode;
        else if (n == QLatin1String("qrcode"))
            o.kind = ObjectKind::QrCode;
        else if (n == QLatin1String("chart"))
            o.kind = ObjectKind::Chart;
        else
            unexpected();
        o.name = attr("name");
        o.box = QRectF(number("x", 0), number("y", 0), number("w", 0), number("h", 0));
        if (has("style")) {
            const auto it = styles_.find(attr("style"));
            // Also reached when the style exists but is declared further down the file.
            if (it == styles_.end())
                fail(QStringLiteral("estilo desconhecido: %1").arg(attr("style")));
            o.font = it->second;
        }
        // Runs after the style is copied in, so the object's own attributes win: a style of size
        // 10 with size="12" gives 12, and its other settings stay.
        readFont(o.font);
        o.format = attr("format");
        o.wrap = flag("wrap", false);
        o.frame = flag("frame", false);
        o.fill = color("fill", QColor());
        o.stroke = color("stroke", o.stroke);
        o.strokeWidth = number("lineWidth", o.strokeWidth);
        if (o.kind == ObjectKind::Barcode) {
            // The type has to be stated, even though one value is accepted.
            if (attr("type") != QLatin1String("i2of5"))
                fail(QStringLiteral("<barcode> aceita type=\"i2of5\""));
            o.module = number("module", o.module);
        }
        if (has("when"))
            o.when = expression("when");
        // "band" works for objects of whichever kind. "true" or "1" means Text for a text and Band
        // for the rest; other words leave the default.
        const QString stretch = attr("stretch");
        if (stretch == QLatin1String("band"))
            o.stretch = Stretch::Band;
        else if (flag("stretch", false))
            o.stretch = o.kind == ObjectKind::Text ? Stretch::Text : Stretch::Band;
        o.html = o.kind == ObjectKind::Text && flag("html", false);
        // Overrides an explicit wrap="false".
        if (o.stretch == Stretch::Text)
            o.wrap = true;
        o.keepAspect = flag("keepAspect", false);
        // Unknown align or valign words are not faults: they leave left and vertically centred.
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
        if (attr("align") == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (attr("align") == QLatin1String("right"))
            h = Qt::AlignRight;
        if (attr("valign") == QLatin1String("top"))
            v = Qt::AlignTop;
        else if (attr("valign") == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        o.align = h | v;
        // With `field` the picture comes from an expression and no file is loaded here; `src` is
        // then ignored.
        if (o.kind == ObjectKind::Picture && has("field")) {
            o.pictureField = expression("field");
        } else if (o.kind == ObjectKind::Picture) {
            const QString src = attr("src");
            // Only the last part of src counts: "img/logo.png" is looked up as logo.png directly
            // in baseDir_.
            const QString file = QDir(baseDir_).filePath(QFileInfo(src).fileName());
            if (src.isEmpty() || !o.picture.load(file))
                fail(QStringLiteral("imagem não encontrada: %1").arg(src));
        }
        // Must return here: readChart has already consumed the end tag, and reading element text
        // after it would fail.
        if (o.kind == ObjectKind::Chart) {
            o.chart = readChart();
            return o;
        }
        // Done for lines, rectangles and pictures too, though their text is dropped, because it
        // moves the reader past the end tag. A nested element is an error. Attributes have to be
        // read before this point.
        const QString content = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        if (xml_.hasError())
            fail(xml_.errorString());
        // Barcodes and QR codes take their content as a text template, just as texts do.
        if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::QrCode)
            o.text = TextTemplate::parse(content);
        return o;
    }

    // Adds the line and attribute name to a parse error, which parseExpression cannot know from
    // the text alone. Callers test has() or emptiness first, since a missing attribute would be
    // parsed as empty text.
    ExprPtr expression(const char* name) const
    {
        try {
            return parseExpression(attr(name));
        } catch (const ReportError& e) {
            fail(QStringLiteral("%1 em %2").arg(e.message(), QLatin1String(name)));
        }
    }

    std::shared_ptr<ChartSpec> readChart()
    {
        auto chart = std::make_shared<ChartSpec>();
        const QString type = attr("type");
        // A chart without a type is a bar chart.
        if (type == QLatin1String("bar") || type.isEmpty())
            chart->type = ChartSpec::Type::Bar;
        else if (type == QLatin1String("line"))
            chart->type = ChartSpec::Type::Line;
        else if (type == QLatin1String("pie"))
            chart->type = ChartSpec::Type::Pie;
        else
            fail(QStringLiteral("<chart> aceita type=\"bar\", \"line\" ou \"pie\""));
        chart->dataset = attr("dataset");
        if (chart->dataset.isEmpty() || !has("category"))
            fail(QStringLiteral("<chart> precisa de dataset e category"));
        chart->category = expression("category");
        chart->title = TextTemplate::parse(attr("title"));
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("series"))
                unexpected();
            if (!has("value"))
                fail(QStringLiteral("<series> sem o atributo value"));
            // Taken before the push, so the first series without a colour of its own gets
            // chartColor(0), the second chartColor(1).
            const int index = int(chart->series.size());
            chart->series.push_back({attr("label"), expression("value"), color("color", chartColor(index))});
            xml_.skipCurrentElement();
        }
        if (chart->series.empty())
            fail(QStringLiteral("<chart> sem <series>"));
        return chart;
    }

    QXmlStreamReader xml_;
    QString baseDir_;
    // Filled by readStyle and searched by readObject, across all pages of the document.
    std::map<QString, FontSpec> styles_;
};

} // namespace

QString TemplateLoader::templateFolder()
{
    return exq::ProgramFiles::reportTemplates();
}

// An empty result means the name was refused.
QString TemplateLoader::pathFor(const QString& name)
{
    // Screens name templates as the reports were always named ("Falecidos.fr3"); the files of
    // this engine carry ".xml". A name is never a path: nothing outside the folder is read.
    QString base = name.trimmed();
    if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\')) ||
        base.startsWith(QLatin1Char('.')))
        return {};
    // "Falecidos.fr3", "Falecidos" and "Falecidos.xml" all end as "Falecidos.xml"; the old ending
    // goes first so that it is not left in the middle.
    if (base.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        base.chop(4);
    if (!base.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        base += QLatin1String(".xml");
    return QDir(templateFolder()).filePath(base);
}

// `baseDir` is the folder searched for the pictures named by src.
ReportTemplate TemplateLoader::fromXml(const QByteArray& xml, const QString& baseDir)
{
    return Reader(xml, baseDir).read();
}

ReportTemplate TemplateLoader::fromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Não foi possível ler o modelo de relatório %1.").arg(QFileInfo(path).fileName()));
    // Pictures are looked up beside the template itself, whichever folder it was opened from.
    return fromXml(f.readAll(), QFileInfo(path).absolutePath());
}

} // namespace exq::report
