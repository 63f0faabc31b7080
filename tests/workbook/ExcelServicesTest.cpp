/*
 * Checks the header, data and footer cell writers by their effect on a real xlsx file. Each test
 * passes a lambda to the fixture, which runs it on a fresh sheet, closes the workbook and hands
 * back a reader over the saved file. The expectations then compare values, types, fonts, fills,
 * number formats and formulas as stored in that file. The last test also counts the cell formats
 * after a long run in constant-memory mode. Colours go in as blue-green-red integers and come back
 * as alpha-red-green-blue hex text, so the two sides look reversed.
 */
#include "core/services/ExcelServices.h"
#include "platform/workbook/Workbook.h"
#include "tests/support/QtPrinters.h"
#include "tests/workbook/XlsxReader.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using exq::test::XlsxReader;
using exq::workbook::Sheet;
using exq::workbook::Workbook;

namespace {

// The inner quotes belong to the number format itself: they make R$ and the blank literal text in
// front of the grouped number with two decimals.
const QString kMoney = QStringLiteral("\"R$ \"###,##0.00");

// Writes one sheet through the cell writers and reads the file back.
class ExcelServicesTest : public ::testing::Test {
protected:
    // The lambda runs while the workbook is open and gets a sheet that lives no longer than that
    // workbook, so a test must not keep the reference. Options left out mean the workbook's
    // defaults.
    XlsxReader writeAndRead(const std::function<void(Sheet&)>& fill, Workbook::Options options = {})
    {
        // The name is fixed, so a second call within one test would target the same path; the
        // tests here call it once each.
        const QString file = dir.path() + QStringLiteral("/planilha.xlsx");
        {
            // The block ends the workbook's life before the reader opens the path, so the reader
            // does not meet a file still being written.
            Workbook book(file, options);
            fill(book.addSheet(QStringLiteral("Relatório")));
            book.close();
        }
        return XlsxReader(file);
    }

    QTemporaryDir dir;
};

TEST_F(ExcelServicesTest, HeaderCellsTakeFontFillAndFormat)
{
    XlsxReader r = writeAndRead([&](Sheet& s) {
        // Colours in blue-green-red: 0x0000FF is red, 0x804000 a dark blue.
        exq::excel::AddCabecalhoExcel(1, 1, QStringLiteral("Filial"), s, 0x0000FF, 0x804000, false, 12, true, false);
        exq::excel::AddCabecalhoExcel(1, 2, QStringLiteral("Sem fundo"), s, clBlack, clNone, false, 8, false, false);
        exq::excel::AddCabecalhoExcel(1, 3, 1500.5, s, clBlack, clWhite, true, 11, false, false);
        // Both the money flag and the text flag are set here, to settle which one decides the
        // format.
        exq::excel::AddCabecalhoExcel(1, 4, QStringLiteral("00123"), s, clBlack, clWhite, true, 11, false, true);
    });
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();

    const auto a1 = r.cell(QStringLiteral("A1"));
    EXPECT_EQ(a1.value, QStringLiteral("Filial"));
    EXPECT_EQ(a1.fontSize, 12);
    EXPECT_TRUE(a1.bold);
    // The red byte sits lowest in the integer and highest in the file's text: 0x0000FF becomes FF
    // for alpha, then FF0000.
    EXPECT_EQ(a1.fontColor, QStringLiteral("FFFF0000"));
    // 0x804000 splits into blue 80, green 40 and red 00, which the file stores in the order 00,
    // 40, 80.
    EXPECT_EQ(a1.fill, QStringLiteral("FF004080"));
    EXPECT_EQ(a1.numberFormat, QStringLiteral("General"));

    const auto b1 = r.cell(QStringLiteral("B1"));
    EXPECT_EQ(b1.fill, QString()); // clNone keeps the sheet's default fill
    EXPECT_EQ(b1.fontSize, 8);
    EXPECT_FALSE(b1.bold);
    EXPECT_EQ(b1.fontColor, QStringLiteral("FF000000"));

    const auto c1 = r.cell(QStringLiteral("C1"));
    EXPECT_EQ(c1.value, QStringLiteral("1500.5"));
    // The file leaves the type attribute out for a plain number, while a shared string carries
    // "s".
    EXPECT_EQ(c1.type, QString()); // a number
    EXPECT_EQ(c1.numberFormat, kMoney);

    const auto d1 = r.cell(QStringLiteral("D1")); // text wins over money
    EXPECT_EQ(d1.numberFormat, QStringLiteral("@"));
    EXPECT_EQ(d1.value, QStringLiteral("00123"));
    EXPECT_EQ(d1.type, QStringLiteral("s"));
}

TEST_F(ExcelServicesTest, DataCellsAlternateWhiteAndGreyAndKeepFormulas)
{
    // The rows run from 2 to 5 so that both parities occur. The shade follows the row number, not
    // the order of the calls: rows 2 and 4 expect grey, rows 3 and 5 white.
    XlsxReader r = writeAndRead([&](Sheet& s) {
        exq::excel::AddConteudoExcel(2, 1, 10.25, true, s, false, false);
        // A Money value travels inside the QVariant and must arrive in units, not cents: 123456
        // cents are read back as 1234.56.
        exq::excel::AddConteudoExcel(3, 1, QVariant::fromValue(exq::Money::fromCents(123456)), true, s, false, false);
        exq::excel::AddConteudoExcel(4, 1, QStringLiteral("=SUM(A2:A3)"), true, s, false, true);
        exq::excel::AddConteudoExcel(5, 1, QStringLiteral("=SUM(A2:A3)"), false, s, false, false);
        exq::excel::AddConteudoExcel(2, 2, QStringLiteral("0456"), false, s, true, false);
        exq::excel::AddConteudoExcel(3, 2, QDate(2026, 12, 12), false, s, false, false);
    });
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();

    struct Expect {
        const char* ref;
        QString fill;
    } fills[] = {{"A2", QStringLiteral("FFD7D9DB")}, {"A3", QStringLiteral("FFFFFFFF")},
                 {"A4", QStringLiteral("FFD7D9DB")}, {"A5", QStringLiteral("FFFFFFFF")},
                 {"B2", QStringLiteral("FFD7D9DB")}, {"B3", QStringLiteral("FFFFFFFF")}};
    // Column B shares the shades of column A, so a row keeps one colour across text, date and
    // money cells.
    for (const Expect& e : fills) {
        const auto c = r.cell(QString::fromLatin1(e.ref));
        EXPECT_EQ(c.fill, e.fill) << e.ref;
        EXPECT_EQ(c.fontSize, 9) << e.ref;
        EXPECT_FALSE(c.bold) << e.ref;
    }
    EXPECT_EQ(r.cell(QStringLiteral("A2")).numberFormat, kMoney);
    EXPECT_EQ(r.cell(QStringLiteral("A2")).value, QStringLiteral("10.25"));
    EXPECT_EQ(r.cell(QStringLiteral("A3")).value, QStringLiteral("1234.56"));
    // The reader gives the formula without its leading equals sign, since the file format stores
    // it that way.
    EXPECT_EQ(r.cell(QStringLiteral("A4")).formula, QStringLiteral("SUM(A2:A3)"));
    // Without flFormula the same text is a plain text, not a formula.
    EXPECT_EQ(r.cell(QStringLiteral("A5")).formula, QString());
    EXPECT_EQ(r.cell(QStringLiteral("A5")).value, QStringLiteral("=SUM(A2:A3)"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).numberFormat, QStringLiteral("@"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).value, QStringLiteral("0456"));
    EXPECT_EQ(r.cell(QStringLiteral("B3")).numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(r.cell(QStringLiteral("B3")).value, QStringLiteral("46368")); // serial day of 12/12/2026
}

TEST_F(ExcelServicesTest, FooterCellsAreBoldSizeTenWithColoursAndFormat)
{
    XlsxReader r = writeAndRead([&](Sheet& s) {
        // Gives the footer's SUM range a cell to refer to.
        exq::excel::AddConteudoExcel(1, 1, 5, true, s, false, false);
        exq::excel::AddRodapeExcel(2, 1, QStringLiteral("=SUM(A1:A1)"), true, true, s, clWhite, 0x000080);
        exq::excel::AddRodapeExcel(2, 2, QStringLiteral("TOTAL"), false, false, s, 0x00FF00, 0xC0C0C0);
    });
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    const auto a2 = r.cell(QStringLiteral("A2"));
    EXPECT_EQ(a2.formula, QStringLiteral("SUM(A1:A1)"));
    EXPECT_TRUE(a2.bold);
    EXPECT_EQ(a2.fontSize, 10);
    EXPECT_EQ(a2.fontColor, QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(a2.fill, QStringLiteral("FF800000")); // 0x000080 in blue-green-red is a dark red
    EXPECT_EQ(a2.numberFormat, kMoney);
    const auto b2 = r.cell(QStringLiteral("B2"));
    EXPECT_EQ(b2.value, QStringLiteral("TOTAL"));
    EXPECT_EQ(b2.fontColor, QStringLiteral("FF00FF00"));
    EXPECT_EQ(b2.fill, QStringLiteral("FFC0C0C0"));
    EXPECT_EQ(b2.numberFormat, QStringLiteral("General"));
}

TEST_F(ExcelServicesTest, ALargeSheetInConstantMemoryReusesItsFormats)
{
    // Data fills rows 2 to 20001, because row 1 holds the headers; the footer therefore lands on
    // row 20002.
    constexpr int rows = 20000;
    XlsxReader r = writeAndRead(
        [&](Sheet& s) {
            exq::excel::AddCabecalhoExcel(1, 1, QStringLiteral("Nome"), s, clWhite, 0x804000, false, 10, true, false);
            exq::excel::AddCabecalhoExcel(1, 2, QStringLiteral("Valor"), s, clWhite, 0x804000, true, 10, true, false);
            for (int row = 2; row <= rows + 1; ++row) {
                exq::excel::AddConteudoExcel(row, 1, QStringLiteral("Pessoa %1").arg(row), false, s, false, false);
                // The value depends on the row, so a late cell can be checked by arithmetic: row
                // 20000 gives 20000 * 1.5 = 30000.
                exq::excel::AddConteudoExcel(row, 2, row * 1.5, true, s, false, false);
            }
            exq::excel::AddRodapeExcel(rows + 2, 2, QStringLiteral("=SUM(B2:B%1)").arg(rows + 1), true, true, s,
                                       clBlack, 0xC0C0C0);
        },
        {.constantMemory = true});
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    // Header, money header, 2 text fills, 2 money fills, footer, plus the default.
    EXPECT_EQ(r.cellFormatCount(), 8);
    // Row 20001 is the last data row and odd, hence white; row 20000 below is even, hence grey.
    EXPECT_EQ(r.cell(QStringLiteral("A20001")).value, QStringLiteral("Pessoa 20001"));
    EXPECT_EQ(r.cell(QStringLiteral("A20001")).fill, QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(r.cell(QStringLiteral("B20000")).value, QStringLiteral("30000"));
    EXPECT_EQ(r.cell(QStringLiteral("B20000")).fill, QStringLiteral("FFD7D9DB"));
    EXPECT_EQ(r.cell(QStringLiteral("B20002")).formula, QStringLiteral("SUM(B2:B20001)"));
}

} // namespace
