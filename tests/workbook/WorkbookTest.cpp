#include "platform/workbook/Workbook.h"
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
    EXPECT_EQ(book.formatCount(), 2);
    book.close();
}

TEST(Workbook, ConstantMemoryRefusesToGoBackInsteadOfDroppingTheCell)
{
    QTemporaryDir dir;
    Workbook book(dir.path() + QStringLiteral("/c.xlsx"), {.constantMemory = true});
    auto& sheet = book.addSheet();
    sheet.write(0, 0, QStringLiteral("a"));
    sheet.write(5, 0, QStringLiteral("b"));
    try {
        sheet.write(1, 0, QStringLiteral("atrasada"));
        FAIL() << "no error";
    } catch (const WorkbookError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("linha 2, coluna 1"))) << e.text().toStdString();
    }
    book.close();
    exq::test::XlsxReader r(dir.path() + QStringLiteral("/c.xlsx"));
    EXPECT_EQ(r.cell(QStringLiteral("A6")).value, QStringLiteral("b"));
    EXPECT_EQ(r.cell(QStringLiteral("A6")).type, QStringLiteral("inlineStr"));
}

TEST(Workbook, CellsOutsideTheSheetAndUnwritableFilesAreErrors)
{
    QTemporaryDir dir;
    Workbook book(dir.path() + QStringLiteral("/o.xlsx"));
    auto& sheet = book.addSheet(QStringLiteral("Aba"));
    EXPECT_THROW(sheet.write(-1, 0, 1), WorkbookError);
    EXPECT_THROW(sheet.write(1048576, 0, 1), WorkbookError);
    EXPECT_THROW(sheet.write(0, 16384, 1), WorkbookError);
    EXPECT_THROW(book.addSheet(QStringLiteral("Aba")), WorkbookError);
    book.close();

    Workbook lost(dir.path() + QStringLiteral("/nao/existe/x.xlsx"));
    lost.addSheet().write(0, 0, 1);
    EXPECT_THROW(lost.close(), WorkbookError);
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
    auto previous = exq::workbook::setDesktopOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    EXPECT_TRUE(exq::workbook::openWithDesktop(file));
    exq::workbook::setDesktopOpener(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(file));
    EXPECT_TRUE(QFile::exists(opened.first().toLocalFile()));
}

} // namespace
