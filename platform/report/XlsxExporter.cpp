/*
 * Writes the pages' texts to a part file through libxlsxwriter and renames it over the target once
 * it is complete. Columns are fixed from all pages before the first cell, since each text finds
 * its cell by its left edge. Rows then run on from page to page in one sheet.
 */
#include "platform/report/XlsxExporter.h"

#include "platform/app/BrazilianFormat.h"
#include "platform/report/ExportFile.h"
#include "platform/report/TextRows.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <xlsxwriter.h>

namespace exq::report {

namespace {

bool numericFormat(const QString& format)
{
    return format == QLatin1String("cents") || format == QLatin1String("integer") ||
           format.startsWith(QLatin1String("decimal:"));
}

QByteArray excelFormat(const QString& format)
{
    if (format == QLatin1String("integer"))
        return "0";
    if (format == QLatin1String("cents"))
        return "#,##0.00";
    // Expects a format that numericFormat accepts: "decimal:3" gives "#,##0.000" and "decimal:0"
    // gives "#,##0".
    const int decimals = format.mid(8).toInt();
    return decimals > 0 ? "#,##0." + QByteArray(decimals, '0') : "#,##0";
}

} // namespace

bool XlsxExporter::write(PageSource& pages, const QString& path, const ExportProgress& progress)
{
    const QString temp = partFilePath(path);
    const QByteArray tempName = QFile::encodeName(temp);
    // Always throws; the bool return type only lets callers write "return fail()".
    auto fail = [&]() -> bool {
        QFile::remove(temp);
        throw cannotWriteError(path);
    };

    try {
        createOwnerOnly(temp, path); // the library writes into it by name, keeping its mode
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    lxw_workbook_options options{};
    // In this mode the library flushes a row once a later one begins, so rows must be written in
    // ascending order.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb)
        return fail();
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatorio");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    std::map<QString, lxw_format*> numberFormats;
    auto numberFormat = [&](const QString& f, bool isBold) {
        // Bold is part of the key, as a cell takes a single format: "cents" and "cents|b" are two
        // entries.
        const QString key = f + (isBold ? QStringLiteral("|b") : QString());
        auto it = numberFormats.find(key);
        if (it != numberFormats.end())
            return it->second;
        lxw_format* nf = workbook_add_format(wb);
        format_set_num_format(nf, excelFormat(f).constData());
        if (isBold)
            format_set_bold(nf);
        return numberFormats[key] = nf;
    };

    const std::vector<int> columns = pages.textColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        // A column reaches to the next left edge: edges at 10 and 48 mm give 38 / 1.9 = 20
        // character units. The last one has no neighbour and counts as 30 mm.
        const double mm = i + 1 < columns.size() ? columns[i + 1] - columns[i] : 30;
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::max(4.0, mm / 1.9), nullptr);
    }

    std::vector<lxw_row_t> breaks;
    lxw_row_t row = 0;
    const int total = pages.pageCount();
    for (int p = 0; p < total; ++p) {
        // The break lies before the page's first row. Pages beyond the limit still get their rows,
        // only without a break.
        if (p > 0 && breaks.size() < 1022)
            breaks.push_back(row);
        for (const TextRow& line : textRows(pages.page(p))) {
            for (const RenderedItem* item : line) {
                const ReportObject& o = *item->style;
                const QString text = pages.textOf(*item);
                const lxw_col_t col = lxw_col_t(columnOf(columns, *item));
                bool ok = false;
                // Thousands dots go before parsing: "1.234,56" is read from "1234,56". When
                // parsing fails, ok stays false and the cell keeps the printed text.
                const double number =
                    numericFormat(o.format) ? exq::parseDecimal(QString(text).remove(QLatin1Char('.')), &ok) : 0;
                if (ok)
                    worksheet_write_number(ws, row, col, number, numberFormat(o.format, o.font.bold));
                else
                    worksheet_write_string(ws, row, col, text.toUtf8().constData(), o.font.bold ? bold : nullptr);
            }
            ++row;
        }
        // Cancelling is not an error: the book is closed to release it, the part file removed, and
        // the target left as it was.
        if (progress && !progress(p + 1, total)) {
            workbook_close(wb);
            QFile::remove(temp);
            return false;
        }
    }
    if (!breaks.empty()) {
        // The library reads the breaks up to a closing 0.
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        return fail();
    // Replaces an existing file only now that the new one is complete.
    if (std::rename(tempName.constData(), QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData()) != 0)
        return fail();
    return true;
}

} // namespace exq::report
