#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// Sales rows: `perBranch` sales in each of the branches, values in cents.
std::vector<exq::report::Row> salesRows(const QStringList& branches, int perBranch);
QStringList salesFields();

} // namespace exq::test::report
