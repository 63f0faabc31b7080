/*
 * Exports reports to real files in a temporary directory and reads them back, to check what a
 * reader of each format would find. The Exports fixture binds the same small sales report for each
 * of its tests, which then call exportTo and inspect the result through PDF helpers, the unzip and
 * unrtf programs, QImage or the raw bytes. The bar code tests stand apart from the fixture: one
 * measures the bars as computed, the other decodes the symbols from an exported PDF page.
 */
#include "platform/report/Barcode.h"
#include "platform/report/JpegExporter.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include "tests/report/ReportTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exq::report;
using namespace exq::test::report;

namespace {

// A boleto bar code (44 digits) and a PIX payload (BR Code text).
const QString kBarras = QStringLiteral("34191790010104351004791020150008291070026000");
const QString kPix =
    QStringLiteral("00020126580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-4266554400005204000053039865406"
                   "100.005802BR5913FULANO DE TAL6008BRASILIA62070503***6304ABCD");

// Two branches of 50 sales give the 100 that the tests look for in "Total geral (100 vendas)" and
// "Cliente 100", so changing the rows means changing those texts too.
class Exports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is exported to a
        // directory that does not exist.
        ASSERT_TRUE(dir.isValid());
        report.loadFile(fixture(QStringLiteral("lista.xml")));
        report.bindRows(QStringLiteral("Vendas"), salesFields(),
                        salesRows({QStringLiteral("ALFA"), QStringLiteral("BETA")}, 50));
        // These counts are written by hand, not worked out from the sales, and must follow the 50
        // rows per branch bound above.
        report.bindRows(QStringLiteral("Resumo"), {QStringLiteral("nmFilial"), QStringLiteral("Qtd")},
                        {{QStringLiteral("ALFA"), 50}, {QStringLiteral("BETA"), 50}});
        report.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("Zé")));
        report.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Março")));
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Each test gets a fixture of its own, so its files start from an empty directory, which is
    // removed with the fixture.
    QTemporaryDir dir;
    Report report;
};

TEST_F(Exports, PdfMetadataCarriesTheSettingsAndNoProductName)
{
    ASSERT_TRUE(report.exportTo(ExportFormat::Pdf, path("a.pdf")));
    QString info = pdfInfo(path("a.pdf"));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+ZPK\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Administrativo\n"))))
        << info.toStdString();
    // Only blanks and tabs may follow the colon in this pattern. With \\s it would run over the
    // line end and match the start of the next entry, failing even when the producer is empty.
    EXPECT_FALSE(info.contains(QRegularExpression(QStringLiteral("Producer:[ \\t]*\\S")))) << info.toStdString();
    QFile f(path("a.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The raw bytes are searched as well, since the version text could stand in the file outside
    // the fields that pdfInfo lists.
    EXPECT_FALSE(bytes.contains("Qt " QT_VERSION_STR));

    // The settings are changed in place through the returned reference, and the next export uses
    // them. The accented letter checks that the author survives as more than plain ASCII.
    report.exportSettings().pdfAuthor = QStringLiteral("Autor Ç");
    report.exportSettings().pdfCreator = QStringLiteral("Exequorio");
    ASSERT_TRUE(report.exportTo(ExportFormat::Pdf, path("a.pdf"))); // overwrites
    info = pdfInfo(path("a.pdf"));
    EXPECT_TRUE(info.contains(QStringLiteral("Autor Ç"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Exequorio\n"))));
    EXPECT_TRUE(pdfText(path("a.pdf")).contains(QStringLiteral("Total geral (100 vendas)")));
}

TEST_F(Exports, CancelledExportLeavesTheOldFileWhole)
{
    // These three formats each write a single file under the given name, which is why the count at
    // the end is 3.
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx}) {
        const QString file = dir.filePath(QStringLiteral("old.") + exportSuffix(format));
        {
            // The inner block closes the file, so its content is on disk before the export starts.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        int calls = 0;
        // Returning false stops the export. The count starts at 1: the first call gets 1 and goes
        // on, the second gets 2 and stops, so exactly two calls also shows that none follows the
        // refusal.
        EXPECT_FALSE(report.exportTo(format, file, [&](int done, int total) {
            ++calls;
            EXPECT_LE(done, total);
            return done < 2;
        }));
        EXPECT_EQ(calls, 2);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("anterior")) << exportSuffix(format).toStdString();
    }
    // Hidden files are listed too, so that a temporary file with a leading dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no part file is left behind";
}

// An export holds personal data: whatever the format, and also over a file others could read,
// the file it leaves is its owner's alone.
TEST_F(Exports, EveryExportIsReadableByItsOwnerAlone)
{
    const QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions deTodos = soDono | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // What the owner, the group and others may do (the "user" bits repeat the owner's).
    const auto modo = [](const QString& arquivo) {
        return QFile::permissions(arquivo) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx, ExportFormat::Jpeg}) {
        SCOPED_TRACE(exportSuffix(format).toStdString());
        const QString novo = dir.filePath(QStringLiteral("novo.") + exportSuffix(format));
        ASSERT_TRUE(report.exportTo(format, novo));
        // A JPEG export writes one file per page under names derived from the given one, so the
        // pages are counted again here to find and check each file.
        const QStringList escritos = format == ExportFormat::Jpeg
                                         ? JpegExporter::fileNames(novo, int(report.prepare().pages.size()))
                                         : QStringList{novo};
        for (const QString& arquivo : escritos)
            EXPECT_EQ(modo(arquivo), soDono) << arquivo.toStdString();
        // With several pages the JPEG export does not write to the given name itself, so an old
        // file there would not be replaced and has nothing to show.
        if (format == ExportFormat::Jpeg)
            continue;
        const QString antigo = dir.filePath(QStringLiteral("antigo.") + exportSuffix(format));
        {
            QFile f(antigo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        // The wide permissions are set explicitly because those of a newly created file depend on
        // the process's umask.
        ASSERT_TRUE(QFile::setPermissions(antigo, deTodos));
        ASSERT_TRUE(report.exportTo(format, antigo));
        EXPECT_EQ(modo(antigo), soDono);
    }
}

// The group total is worked out by hand: the codes 1 to 50 add up to 1275, so 127500 cents plus 50
// times 50 makes 130000 cents, stored as 1300.
TEST_F(Exports, XlsxReadsBackRowsTotalsAndNumbers)
{
    ASSERT_TRUE(report.exportTo(ExportFormat::Xlsx, path("a.xlsx")));
    // Rows are streamed to the workbook, so its texts sit in the sheet itself (inline strings).
    const QString sheet = run(QStringLiteral("unzip"),
                              {QStringLiteral("-p"), path("a.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(sheet.contains(QStringLiteral("Relatório de Vendas")));
    // The "<" ends the cell's text, so a longer number starting with 100 would not match.
    EXPECT_TRUE(sheet.contains(QStringLiteral("Cliente 100<")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("Total geral (100 vendas)")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("RESUMO POR FILIAL")));
    // Money keeps its value as a number: ALFA's sales 1..50 at code*100+50 cents = 1300,00.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1300</v>"))) << "group total as a number";
    // Sale 1 is worth 1 * 100 + 50 = 150 cents, written with a point whatever the report's own
    // format shows.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1.5</v>"))) << "first sale as a number";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<rowBreaks"))) << "page breaks kept";
}

TEST_F(Exports, RtfReadsBackAsText)
{
    // Braces and the backslash are RTF's own control characters. Unless the exporter escapes them
    // they would be read as groups and commands, and the name would not come back whole.
    report.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("João {chaves} \\ barra")));
    ASSERT_TRUE(report.exportTo(ExportFormat::Rtf, path("a.rtf")));
    // unrtf writes the document's code page (Latin-1 letters) as it is.
    const QString text =
        QString::fromLatin1(runBytes(QStringLiteral("unrtf"), {QStringLiteral("--text"), path("a.rtf")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Vendas"))) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente 77")));
    EXPECT_TRUE(text.contains(QStringLiteral("João {chaves} \\ barra")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total geral (100 vendas)")));
    EXPECT_TRUE(text.contains(QStringLiteral("RESUMO POR FILIAL")));
    QFile f(path("a.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("{\\author Administrativo}"));
}

TEST_F(Exports, JpegWritesOneImagePerPage)
{
    const RenderedDocument doc = report.prepare();
    const int pages = int(doc.pages.size());
    // More than one page is needed, since a single page keeps the given name without a number, as
    // the last check shows.
    ASSERT_GT(pages, 1);
    ASSERT_TRUE(report.exportTo(ExportFormat::Jpeg, path("rel.jpg")));
    const QStringList names = JpegExporter::fileNames(path("rel.jpg"), pages);
    ASSERT_EQ(names.size(), pages);
    EXPECT_TRUE(names.first().endsWith(QStringLiteral("rel_1.jpg")));
    for (const QString& name : names) {
        QImage image(name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // An A4 page at 150 dots per inch: 210 mm gives about 1240 pixels and 297 mm about 1754,
        // with 2 pixels left for rounding.
        EXPECT_NEAR(image.width(), 210 / 25.4 * 150, 2);
        EXPECT_NEAR(image.height(), 297 / 25.4 * 150, 2);
    }
    EXPECT_FALSE(QFile::exists(path("rel.jpg")));
    EXPECT_EQ(JpegExporter::fileNames(path("um.jpg"), 1), QStringList{path("um.jpg")});
}

// A wide element is 3 modules, so a digit with two wide and three narrow ones takes 9 and a pair
// 18. That gives 4 + 22 * 18 + 5 = 405 modules, or 102.87 mm.
TEST(Barcodes, Interleaved2of5KeepsTheBoletoModuleWidths)
{
    const BarcodeShape shape = interleaved2of5(kBarras, 0.254, 13);
    // Start (4 modules), 22 digit pairs of 18 modules, stop (5): 405 modules of 0.254 mm.
    EXPECT_NEAR(shape.size.width(), 405 * 0.254, 1e-6);
    EXPECT_DOUBLE_EQ(shape.size.height(), 13);
    int narrow = 0, wide = 0;
    for (const QRectF& bar : shape.bars) {
        if (std::abs(bar.width() - 0.254) < 1e-6)
            ++narrow;
        else if (std::abs(bar.width() - 3 * 0.254) < 1e-6)
            ++wide;
        else
            ADD_FAILURE() << "bar of " << bar.width() << " mm";
    }
    // This makes 2 + 110 + 2 = 114 bars, of which 45 are wide and 69 narrow.
    EXPECT_EQ(narrow + wide, 2 + 44 * 5 / 2 + 2); // start 2 bars, 5 bars per digit pair, stop 2
    EXPECT_EQ(wide, 44 + 1);                      // two wide elements per digit, half of them bars, and the stop
    // The length is even, so it is the letter that must be refused and not an unpaired digit.
    EXPECT_THROW(interleaved2of5(QStringLiteral("12a4"), 0.254, 13), exq::report::ReportError);
}

TEST(Barcodes, BarCodeAndQrCodeDecodeFromTheRenderedPage)
{
    QTemporaryDir dir;
    Report r;
    r.loadFile(fixture(QStringLiteral("codigos.xml")));
    r.bindRows(QStringLiteral("Boleto"), {QStringLiteral("cdBarras"), QStringLiteral("dsPix")}, {{kBarras, kPix}});
    const QString pdf = dir.filePath(QStringLiteral("codigos.pdf"));
    ASSERT_TRUE(r.exportTo(ExportFormat::Pdf, pdf));
    // Each symbol comes back as its type, a colon and its text. The list is searched for whole
    // entries, so a payload that is cut short or altered does not match.
    const QStringList symbols = decodeSymbols(pdf, 1, dir);
    EXPECT_TRUE(symbols.contains(QStringLiteral("I2/5:") + kBarras)) << symbols.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(symbols.contains(QStringLiteral("QR-Code:") + kPix)) << symbols.join(QLatin1Char('|')).toStdString();
}

} // namespace
