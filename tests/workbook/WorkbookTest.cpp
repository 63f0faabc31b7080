/*
 * Checks Workbook through the files it produces: the tests write a small .xlsx into a temporary
 * directory, close the book and, where the content matters, read it back with XlsxReader. Reading
 * only makes sense after close(), which is also where an unwritable path is reported. Rows and
 * columns passed to Workbook count from 0, while the references read back count from 1, so row 4,
 * column 6 comes back as G5. The last test replaces the process-wide desktop opener and has to put
 * the old one back.
 */
#include "platform/workbook/Workbook.h"
#include "platform/db/Money.h"
#include "platform/workbook/DesktopOpener.h"
#include "tests/support/QtPrinters.h"
#include "tests/workbook/XlsxReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using exq::workbook::CellStyle;
using exq::workbook::Workbook;
using exq::workbook::WorkbookError;

namespace {

// Formats are shared by the style's content and not by the object's address, so a caller may build
// a CellStyle per cell without the file's format table growing.
TEST(Workbook, EqualStylesShareOneFormat)
{
    QTemporaryDir dir;
    Workbook book(dir.path() + QStringLiteral("/f.xlsx"));
    auto& sheet = book.addSheet();
    CellStyle grey;
    grey.fill = 0xD7D9DB;
    grey.fontSize = 9;
    CellStyle bold;
    bold.fontSize = 10;
    bold.bold = true;
    const CellStyle sameAsGrey = grey;
    for (int row = 0; row < 100; ++row) {
        sheet.write(row, 0, row, grey);
        sheet.write(row, 1, row, bold);
        sheet.write(row, 2, row, sameAsGrey); // an equal style, another object
    }
    // 300 writes use three style objects but only two distinct contents, grey and bold, hence 2.
    EXPECT_EQ(book.formatCount(), 2);
    book.close();
}

TEST(Workbook, ConstantMemoryRefusesToGoBackInsteadOfDroppingTheCell)
{
    QTemporaryDir dir;
    // In constant-memory mode rows must be written in ascending order: after row 5, a write to row
    // 1 has to throw, because dropping the cell quietly would lose data.
    Workbook book(dir.path() + QStringLiteral("/c.xlsx"), {.constantMemory = true});
    auto& sheet = book.addSheet();
    sheet.write(0, 0, QStringLiteral("a"));
    sheet.write(5, 0, QStringLiteral("b"));
    try {
        sheet.write(1, 0, QStringLiteral("atrasada"));
        FAIL() << "no error";
    } catch (const WorkbookError& e) {
        // The message counts from 1 for the reader's sake, so row 1, column 0 is reported as
        // "linha 2, coluna 1".
        EXPECT_TRUE(e.text().contains(QStringLiteral("linha 2, coluna 1"))) << e.text().toStdString();
    }
    // A refused write leaves the book usable: it still closes, and the cell from row 5 is found at
    // A6.
    book.close();
    exq::test::XlsxReader r(dir.path() + QStringLiteral("/c.xlsx"));
    EXPECT_EQ(r.cell(QStringLiteral("A6")).value, QStringLiteral("b"));
    // Text is stored inside the cell in this mode, not as an index into the shared strings.
    EXPECT_EQ(r.cell(QStringLiteral("A6")).type, QStringLiteral("inlineStr"));
}

TEST(Workbook, CellsOutsideTheSheetAndUnwritableFilesAreErrors)
{
    QTemporaryDir dir;
    Workbook book(dir.path() + QStringLiteral("/o.xlsx"));
    auto& sheet = book.addSheet(QStringLiteral("Aba"));
    // The sheet has 1048576 rows and 16384 columns, so the last valid indexes are 1048575 and
    // 16383. These writes each step one past an edge.
    EXPECT_THROW(sheet.write(-1, 0, 1), WorkbookError);
    EXPECT_THROW(sheet.write(1048576, 0, 1), WorkbookError);
    EXPECT_THROW(sheet.write(0, 16384, 1), WorkbookError);
    EXPECT_THROW(book.addSheet(QStringLiteral("Aba")), WorkbookError);
    book.close();

    // The temporary directory exists but "nao/existe" below it does not. Construction, addSheet
    // and write must still pass, since only the close() below is expected to throw.
    Workbook lost(dir.path() + QStringLiteral("/nao/existe/x.xlsx"));
    lost.addSheet().write(0, 0, 1);
    EXPECT_THROW(lost.close(), WorkbookError);
}

TEST(Workbook, MergedRangesHoldTheirValueAndRefuseToOverlap)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/m.xlsx");
    {
        Workbook book(file);
        auto& sheet = book.addSheet(QStringLiteral("Custos Detalhados"));
        CellStyle centred;
        centred.bold = true;
        centred.alignment = exq::workbook::Alignment::Center;
        // The range reads first row, first column, last row, last column, all from 0 and
        // inclusive: {4, 6, 4, 10} is G5:K5.
        sheet.merge({4, 6, 4, 10}, QStringLiteral("Detalhamento dos Custos"), centred);
        sheet.merge({0, 0, 1, 1}, QVariant::fromValue(exq::Money::fromCents(920)), {}); // a number, two rows
        sheet.merge({7, 2, 7, 2}, QStringLiteral("uma célula"));                        // one cell is no merge
        try {
            // Rows 3 to 5 and columns 9 to 12 are J4:M6, which shares J5 and K5 with the first
            // merge.
            sheet.merge({3, 9, 5, 12}, QStringLiteral("sobreposta"));
            FAIL() << "an overlapping range was taken";
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("As células mescladas J4:M6 se sobrepõem às células mescladas G5:K5."));
        }
        // The last row, 1, comes before the first row, 2, so the range is inverted.
        EXPECT_THROW(sheet.merge({2, 2, 1, 2}, QStringLiteral("invertida")), WorkbookError);
        book.close();
    }
    exq::test::XlsxReader r(file);
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    // Of the five merge calls only two leave a range, listed in the order they were made. The
    // single cell is written as a plain cell, and the two refused ranges leave no trace.
    EXPECT_EQ(r.mergedRanges(), (QStringList{QStringLiteral("G5:K5"), QStringLiteral("A1:B2")}));
    EXPECT_EQ(r.cell(QStringLiteral("G5")).value, QStringLiteral("Detalhamento dos Custos"));
    EXPECT_EQ(r.cell(QStringLiteral("G5")).horizontal, QStringLiteral("center"));
    EXPECT_TRUE(r.cell(QStringLiteral("K5")).bold); // the whole range takes the style
    // An empty type marks a number, so the 920 cents arrive as 9.2 and not as text.
    EXPECT_EQ(r.cell(QStringLiteral("A1")).type, QString());
    EXPECT_EQ(r.cell(QStringLiteral("A1")).value.toDouble(), 9.2);
    EXPECT_EQ(r.cell(QStringLiteral("C8")).value, QStringLiteral("uma célula"));
}

TEST(Workbook, TheSheetsFontAlignmentAndPaperReachEveryCell)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/s.xlsx");
    {
        Workbook book(file);
        auto& sheet = book.addSheet(QStringLiteral("Importador Monest"));
        // Set before any write, the sheet style serves cells written without a style of their own.
        // B1 below names its own font and alignment, and those win.
        sheet.setSheetStyle(QStringLiteral("Tahoma"), exq::workbook::Alignment::Left);
        sheet.setPaper(exq::workbook::Paper::A4);
        sheet.write(0, 0, QStringLiteral("sem estilo"));
        CellStyle own;
        own.fontName = QStringLiteral("Calibri");
        own.alignment = exq::workbook::Alignment::Right;
        own.bold = true;
        sheet.write(0, 1, 12.5, own);
        sheet.writeFormula(0, 2, QStringLiteral("=B1*2"));
        sheet.setColumnWidth(3, 20);
        book.close();
    }
    exq::test::XlsxReader r(file);
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    EXPECT_EQ(r.paperSize(), QStringLiteral("9"));
    // A1 is plain text and C1 a formula, both written without a style, so both ways of writing
    // must pick up the sheet's font and alignment.
    for (const char* ref : {"A1", "C1"}) {
        EXPECT_EQ(r.cell(QString::fromLatin1(ref)).fontName, QStringLiteral("Tahoma")) << ref;
        EXPECT_EQ(r.cell(QString::fromLatin1(ref)).horizontal, QStringLiteral("left")) << ref;
    }
    EXPECT_EQ(r.cell(QStringLiteral("B1")).fontName, QStringLiteral("Calibri"));
    EXPECT_EQ(r.cell(QStringLiteral("B1")).horizontal, QStringLiteral("right"));
    EXPECT_EQ(r.columnFontName(4), QStringLiteral("Tahoma")); // the empty cells of a sized column
    // The reader numbers columns from 1, so 4 is the column set as 3 above. A lower bound lets a
    // stored width slightly over 20 pass.
    EXPECT_GE(r.columnWidth(4), 20);

    // A sheet left to itself names neither and prints on the default paper.
    const QString plainFile = dir.path() + QStringLiteral("/p.xlsx");
    {
        Workbook book(plainFile);
        book.addSheet().write(0, 0, QStringLiteral("x"));
        book.close();
    }
    exq::test::XlsxReader plain(plainFile);
    EXPECT_EQ(plain.paperSize(), QString());
    EXPECT_EQ(plain.cell(QStringLiteral("A1")).horizontal, QString());
}

TEST(Workbook, FinishedFilesOpenThroughTheInjectedOpener)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/abrir.xlsx");
    {
        Workbook book(file);
        book.addSheet().write(0, 0, QStringLiteral("x"));
        book.close();
    }
    QList<QUrl> opened;
    // The lambda holds a reference to the local list, so it must not stay installed beyond this
    // test.
    auto previous = exq::workbook::setDesktopOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    EXPECT_TRUE(exq::workbook::openWithDesktop(file));
    // Restored before the ASSERT, which returns from the test on failure and would otherwise leave
    // the lambda in place with a dangling reference.
    exq::workbook::setDesktopOpener(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(file));
    EXPECT_TRUE(QFile::exists(opened.first().toLocalFile()));
}

} // namespace
