/*
 * Turns an .xlsx back into plain values by running the unzip program on single parts of the
 * archive and parsing their XML. All parsing happens in the constructor, and the accessors then
 * only look up what it stored. The order matters: styles and shared strings are loaded first,
 * because the sheet's cells refer to both by index. If the styles or the sheet can't be read, the
 * constructor records a failure and leaves the object empty, so tests check failure() before
 * trusting an absent value.
 */
#include "tests/workbook/XlsxReader.h"

#include <QList>
#include <QProcess>
#include <QXmlStreamReader>

namespace exq::test {

namespace {

// One entry of the style part's font list. Its position in the list is the id that an Xf refers
// to.
struct Font {
    double size = 0;
    bool bold = false;
    QString color;
    QString name;
};
// One cell format, holding indexes into the font and fill lists and a number format id, which the
// constructor resolves for each cell.
struct Xf {
    int numFmtId = 0;
    int fontId = 0;
    int fillId = 0;
    QString horizontal;
};

// Names the ids that have no numFmt entry in the file. Ids other than 0 and 49 stay recognisable
// as a number: 14 gives "builtin:14".
QString builtinFormat(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("builtin:%1").arg(id);
    }
}

} // namespace

// Blocks until unzip has written the part to its standard output. The result is empty when unzip
// can't be started, takes over 30 seconds or finds no such part, so callers treat empty as absent.
QByteArray XlsxReader::part(const QString& name) const
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), fileName_, name});
    if (!unzip.waitForFinished(30000))
        return {};
    return unzip.readAllStandardOutput();
}

XlsxReader::XlsxReader(const QString& fileName, int sheetNumber) : fileName_(fileName)
{
    const QByteArray styles = part(QStringLiteral("xl/styles.xml"));
    const QByteArray sheet = part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber));
    // Shared strings are not required here, since a workbook whose text is all inline may have
    // none.
    if (styles.isEmpty() || sheet.isEmpty()) {
        failure_ = QStringLiteral("não foi possível ler %1 com unzip (pacote unzip)").arg(fileName);
        return;
    }

    QHash<int, QString> numFmts;
    QList<Font> fonts;
    QList<QString> fills;
    // The three lists grow in file order, because the file refers to their entries by position.
    QList<Xf> xfs;
    {
        QXmlStreamReader x(styles);
        // Remembers the enclosing list, since the same element names occur in several: an xf under
        // cellStyleXfs must not be counted among the cellXfs that cells index.
        QString section;
        while (!x.atEnd()) {
            // A false result only means that an element ended. Continuing lets the loop climb out
            // and go on, so elements at every depth are visited.
            if (!x.readNextStartElement())
                continue;
            const auto n = x.name();
            const auto a = x.attributes();
            if (n == u"numFmt")
                numFmts.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               a.value(QLatin1String("formatCode")).toString());
            else if (n == u"fonts" || n == u"fills" || n == u"cellXfs" || n == u"cellStyleXfs" || n == u"borders")
                section = n.toString();
            else if (section == u"fonts" && n == u"font")
                fonts.append(Font{});
            else if (section == u"fonts" && n == u"sz")
                fonts.last().size = a.value(QLatin1String("val")).toDouble();
            else if (section == u"fonts" && n == u"b")
                fonts.last().bold = true;
            else if (section == u"fonts" && n == u"color")
                fonts.last().color = a.value(QLatin1String("rgb")).toString();
            else if (section == u"fonts" && n == u"name")
                fonts.last().name = a.value(QLatin1String("val")).toString();
            else if (section == u"fills" && n == u"fill")
                fills.append(QString());
            else if (section == u"fills" && n == u"fgColor")
                fills.last() = a.value(QLatin1String("rgb")).toString();
            else if (section == u"cellXfs" && n == u"xf")
                xfs.append(Xf{a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fontId")).toInt(),
                              a.value(QLatin1String("fillId")).toInt(), QString()});
            else if (section == u"cellXfs" && n == u"alignment")
                xfs.last().horizontal = a.value(QLatin1String("horizontal")).toString();
        }
    }
    xfCount_ = static_cast<int>(xfs.size());

    QStringList shared;
    {
        // An absent part gives an empty array, which ends the loop at once and leaves the list
        // empty.
        QXmlStreamReader x(part(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            if (x.readNextStartElement() && x.name() == u"t")
                shared.append(x.readElementText());
        }
    }

    QXmlStreamReader x(sheet);
    // Carries the cell's address from its c element to the v, t and f elements nested in it, which
    // don't repeat it.
    QString ref;
    while (!x.atEnd()) {
        if (!x.readNextStartElement())
            continue;
        if (x.name() == u"c") {
            ref = x.attributes().value(QLatin1String("r")).toString();
            Cell c;
            c.type = x.attributes().value(QLatin1String("t")).toString();
            // A cell without an s attribute converts to 0 and so takes the first format. An index
            // past the end gives a default Xf instead of a crash.
            const Xf xf = xfs.value(x.attributes().value(QLatin1String("s")).toInt());
            c.numberFormat = numFmts.value(xf.numFmtId, builtinFormat(xf.numFmtId));
            const Font font = fonts.value(xf.fontId);
            c.fontSize = font.size;
            c.bold = font.bold;
            c.fontColor = font.color;
            c.fill = fills.value(xf.fillId);
            c.fontName = font.name;
            c.horizontal = xf.horizontal;
            // Stored before its children are read, so a styled cell without a value is still
            // found. The branches below fill in the same entry.
            cells_.insert(ref, c);
        } else if (x.name() == u"v") {
            Cell& c = cells_[ref];
            c.value = x.readElementText();
            // For type "s" the number is a position in the shared strings: 2 stands for the third
            // one. For other types the text of v is the value itself.
            if (c.type == u"s")
                c.value = shared.value(c.value.toInt());
        } else if (x.name() == u"t") {
            // Text of an inline string, which sits in the cell and has no v element.
            cells_[ref].value = x.readElementText();
        } else if (x.name() == u"f") {
            cells_[ref].formula = x.readElementText();
        } else if (x.name() == u"mergeCell") {
            merged_.append(x.attributes().value(QLatin1String("ref")).toString());
        } else if (x.name() == u"pageSetup") {
            paperSize_ = x.attributes().value(QLatin1String("paperSize")).toString();
        } else if (x.name() == u"col") {
            const auto a = x.attributes();
            const Xf xf = xfs.value(a.value(QLatin1String("style")).toInt());
            // One col element may cover a run of columns, counted from 1 and inclusive: min 2 and
            // max 4 fill in columns 2, 3 and 4.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c) {
                widths_.insert(c, a.value(QLatin1String("width")).toDouble());
                // Without this check a column that has a width but no style would report the font
                // of format 0.
                if (a.hasAttribute(QLatin1String("style")))
                    columnFonts_.insert(c, fonts.value(xf.fontId).name);
            }
        }
    }
}

} // namespace exq::test
