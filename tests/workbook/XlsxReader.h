#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace exq::test {

// Reads back what a test wrote to an .xlsx file: the first sheet's cells with their
// resolved style, from the sheet, shared-string and style XML inside the zip.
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
    };

    explicit XlsxReader(const QString& fileName);
    const QString& failure() const { return failure_; }
    bool has(const QString& ref) const { return cells_.contains(ref); }
    Cell cell(const QString& ref) const { return cells_.value(ref); }
    int cellFormatCount() const { return xfCount_; }
    QByteArray part(const QString& name) const;

private:
    QString fileName_;
    QString failure_;
    QHash<QString, Cell> cells_;
    int xfCount_ = 0;
};

} // namespace exq::test
