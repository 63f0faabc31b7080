#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace exq::test {

// Reads back what a test wrote to an .xlsx file: one sheet's cells with their resolved style,
// its merged ranges, column widths and paper, from the sheet, shared-string and style XML
// inside the zip.
class XlsxReader {
public:
    struct Cell {
        QString type;         // the cell's t attribute: "" (number), "s", "inlineStr", "str", "b"
        QString value;        // the number, or the text resolved from the shared strings
        QString formula;      // without "="
        QString numberFormat; // the format code ("General" when none)
        double fontSize = 0;
        bool bold = false;
        QString fontColor; // ARGB hex as the file holds it, empty for the default
        QString fill;      // ARGB hex of a solid fill, empty for none
        QString fontName;
        QString horizontal; // the alignment's horizontal attribute, empty for none
    };

    // The sheet by its place in the workbook, from 1.
    explicit XlsxReader(const QString& fileName, int sheet = 1);
    const QString& failure() const { return failure_; }
    bool has(const QString& ref) const { return cells_.contains(ref); }
    Cell cell(const QString& ref) const { return cells_.value(ref); }
    int cellFormatCount() const { return xfCount_; }
    const QStringList& mergedRanges() const { return merged_; } // "G5:K5"
    QString paperSize() const { return paperSize_; }            // empty when the sheet sets none
    // The width given to the column (1 = A), 0 when none is given.
    double columnWidth(int column) const { return widths_.value(column); }
    // The font name and alignment of the column's format, when the column has one.
    QString columnFontName(int column) const { return columnFonts_.value(column); }
    QByteArray part(const QString& name) const;

private:
    QString fileName_;
    QString failure_;
    QHash<QString, Cell> cells_;
    int xfCount_ = 0;
    QStringList merged_;
    QString paperSize_;
    QHash<int, double> widths_;
    QHash<int, QString> columnFonts_;
};

} // namespace exq::test
