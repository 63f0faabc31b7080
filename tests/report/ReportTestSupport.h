#pragma once

#include "platform/report/Report.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace exq::test::report {

QString fixture(const QString& name);
// Runs a command-line tool of the test packages and gives its standard output.
QString run(const QString& program, const QStringList& args);
QByteArray runBytes(const QString& program, const QStringList& args);
QString pdfText(const QString& pdf); // pdftotext, pages split by form feeds
int pdfPageCount(const QString& pdf);
QString pdfInfo(const QString& pdf); // pdfinfo's output
// Renders page `page` (1-based) at 300 dpi and gives zbarimg's symbols ("I2/5:...", "QR-Code:...").
QStringList decodeSymbols(const QString& pdf, int page, const QTemporaryDir& dir);

// The words of a PDF with their boxes (pdftotext -bbox), in millimetres from the page's
// top-left corner, pages numbered from 1, in reading order.
struct PdfWord {
    int page;
    QString text;
    QRectF box;
};
std::vector<PdfWord> pdfWords(const QString& pdf);
// The first word with that text (after `from`); a failure is recorded when there is none.
const PdfWord& findWord(const std::vector<PdfWord>& words, const QString& text, size_t from = 0);
size_t indexOfWord(const std::vector<PdfWord>& words, const QString& text, size_t from = 0);
// pdfimages -list: one line per embedded image, "width height" of each.
QStringList pdfImageSizes(const QString& pdf);
// Page `page` (1-based) rendered at `dpi`.
QImage renderPage(const QString& pdf, int page, int dpi, const QTemporaryDir& dir);

// A PNG picture of one colour, as a BLOB column would hold it.
QByteArray png(int width, int height, Qt::GlobalColor colour);

// Sales rows: `perBranch` sales in each of the branches, values in cents.
std::vector<exq::report::Row> salesRows(const QStringList& branches, int perBranch);
QStringList salesFields();

} // namespace exq::test::report
