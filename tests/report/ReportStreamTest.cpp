// An export spools its pages to a temporary file and reads them back one at a time: what it
// writes must be what the prepared document (the preview's pages) writes.
#include "platform/report/PageSpool.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include "tests/report/ReportTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace exq::report;
using namespace exq::test::report;

namespace {

// Gives a picture as PNG bytes, the form in which the rows below carry it. The two blue rows hold
// equal bytes in separate arrays.
QByteArray png(const QColor& color)
{
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Small reports that between them print every kind of item: texts with page totals, lines,
// frames, bar codes and QR codes, pictures from the rows (one repeated on a page), charts
// and rich text.
struct SmallReport {
    const char* name;
    // Fills an empty report: loads the fixture template and binds what it reads. It is called on a
    // fresh Report, so no entry depends on another one having run.
    std::function<void(Report&)> setUp;
};

// Keep the grouped list first: the StreamedExport fixture takes entry 0 and counts on its 120
// sales and at least three pages.
const SmallReport kReports[] = {
    {"grouped list over three pages",
     [](Report& r) {
         r.loadFile(fixture(QStringLiteral("lista.xml")));
         r.bindRows(QStringLiteral("Vendas"), salesFields(),
                    salesRows({QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMA")}, 40));
         r.bindRows(QStringLiteral("Resumo"), {QStringLiteral("nmFilial"), QStringLiteral("Qtd")},
                    {{QStringLiteral("ALFA"), 40}, {QStringLiteral("BETA"), 40}, {QStringLiteral("GAMA"), 40}});
         r.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("José D'Ávila")));
         r.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Março")));
     }},
    {"bar code and QR code",
     [](Report& r) {
         r.loadFile(fixture(QStringLiteral("codigos.xml")));
         r.bindRows(QStringLiteral("Boleto"), {QStringLiteral("cdBarras"), QStringLiteral("dsPix")},
                    {{QStringLiteral("34191790010104351004791020150008291070026000"), QStringLiteral("PIX 1")},
                     {QStringLiteral("34191790010104351004791020150008291070026001"), QStringLiteral("PIX 2")}});
     }},
    {"pictures from the rows",
     [](Report& r) {
         // The second row has a null picture and the third repeats the first one's, so the absent
         // and the repeated picture are both covered.
         r.loadFile(fixture(QStringLiteral("imagem.xml")));
         r.bindRows(QStringLiteral("Empresa"), {QStringLiteral("nmFantasia"), QStringLiteral("ImagemEmpresa")},
                    {{QStringLiteral("AZUL"), png(Qt::blue)},
                     {QStringLiteral("SEM"), QVariant()},
                     {QStringLiteral("AZUL DE NOVO"), png(Qt::blue)},
                     {QStringLiteral("VERDE"), png(Qt::green)}});
     }},
    {"charts",
     [](Report& r) {
         r.loadFile(fixture(QStringLiteral("grafico.xml")));
         r.bindRows(QStringLiteral("Meses"),
                    {QStringLiteral("mes"), QStringLiteral("receita"), QStringLiteral("despesa")},
                    {{QStringLiteral("Jan"), 10, 30}, {QStringLiteral("Fev"), 20.5, 20}});
     }},
    {"rich text",
     [](Report& r) {
         r.loadFile(fixture(QStringLiteral("html.xml")));
         r.bindRows(QStringLiteral("Notas"), {QStringLiteral("texto")},
                    {{QStringLiteral("<b>negrito</b> e <i>itálico</i><br>segunda linha")}});
     }},
};

// Compares two items field by field. For the optional parts the presence is asserted first,
// because the lines after it dereference both sides. An ASSERT here leaves only this function, so
// the caller goes on with the next item.
void expectSameItem(const RenderedItem& a, const RenderedItem& b, const std::string& where)
{
    EXPECT_EQ(a.kind, b.kind) << where;
    EXPECT_EQ(a.box, b.box) << where;
    EXPECT_EQ(a.text, b.text) << where;
    EXPECT_EQ(a.richText, b.richText) << where;
    EXPECT_EQ(a.style, b.style) << where << ": the style is the template's own object";
    ASSERT_EQ(bool(a.bars), bool(b.bars)) << where;
    if (a.bars) {
        EXPECT_EQ(*a.bars, *b.bars) << where;
    }
    ASSERT_EQ(bool(a.image), bool(b.image)) << where;
    if (a.image) {
        EXPECT_EQ(*a.image, *b.image) << where;
    }
    ASSERT_EQ(bool(a.chart), bool(b.chart)) << where;
    if (a.chart) {
        EXPECT_EQ(a.chart->type, b.chart->type) << where;
        EXPECT_EQ(a.chart->title, b.chart->title) << where;
        EXPECT_EQ(a.chart->categories, b.chart->categories) << where;
        // The loop below indexes both lists with one counter, so their lengths must agree before
        // it starts.
        ASSERT_EQ(a.chart->series.size(), b.chart->series.size()) << where;
        for (size_t s = 0; s < a.chart->series.size(); ++s) {
            EXPECT_EQ(a.chart->series[s].label, b.chart->series[s].label) << where;
            EXPECT_EQ(a.chart->series[s].color, b.chart->series[s].color) << where;
            EXPECT_EQ(a.chart->series[s].values, b.chart->series[s].values) << where;
        }
    }
}

TEST(PageSpool, PagesReadBackAsTheLayoutLeftThem)
{
    for (const SmallReport& small : kReports) {
        SCOPED_TRACE(small.name);
        Report r;
        small.setUp(r);
        const RenderedDocument doc = r.prepare();
        ASSERT_FALSE(doc.pages.empty());
        PageSpool spool;
        // The spool is given the document's source before any page. The items it reads back must
        // point at the same style objects as the laid out ones, which expectSameItem checks by
        // comparing the pointers.
        spool.begin(doc.source);
        for (const RenderedPage& page : doc.pages)
            spool.add(page);
        ASSERT_EQ(spool.pageCount(), int(doc.pages.size()));
        // The spool has to arrive at the same value as the whole document does, although it was
        // handed one page at a time.
        EXPECT_EQ(spool.textColumns(), DocumentPages(doc).textColumns());
        // Last page first: a page is found by its place, not by reading on from the previous one.
        for (int p = spool.pageCount(); p-- > 0;) {
            // The condition tests p and then decrements it, so three pages are read in the order
            // 2, 1, 0.
            const RenderedPage& read = spool.page(p);
            const RenderedPage& laid = doc.pages[size_t(p)];
            EXPECT_EQ(read.size, laid.size);
            ASSERT_EQ(read.items.size(), laid.items.size()) << "page " << p + 1;
            for (size_t i = 0; i < laid.items.size(); ++i)
                expectSameItem(read.items[i], laid.items[i],
                               "page " + std::to_string(p + 1) + " item " + std::to_string(i));
            for (const RenderedItem& item : read.items)
                EXPECT_EQ(spool.textOf(item), doc.textOf(item)) << "page totals filled in alike";
        }
    }
}

class StreamedExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The first small report, the grouped list with three branches of 40 sales.
        kReports[0].setUp(report);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray unzipped(const QString& file, const char* member)
    {
        // With -p unzip writes the member's bytes to standard output, so nothing has to be
        // unpacked into the folder whose files are counted later.
        return runBytes(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QString::fromLatin1(member)});
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened gives an empty array. Two unreadable files would therefore
        // compare equal, and the checks for known text after the comparisons rule that out.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    Report report;
};

TEST_F(StreamedExport, WritesWhatThePreparedDocumentWrites)
{
    const RenderedDocument doc = report.prepare();
    // The PDF case looks for the text of page 3, so fewer pages would make that check meaningless.
    ASSERT_GE(doc.pages.size(), 3u);
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx}) {
        const QString suffix = exportSuffix(format);
        SCOPED_TRACE(suffix.toStdString());
        const QString streamed = path(QStringLiteral("streamed.") + suffix);
        const QString whole = path(QStringLiteral("whole.") + suffix);
        // The same report goes out twice: exportTo takes the path through the spool, while
        // exportDocument writes the document prepared above, with the report's own settings.
        ASSERT_TRUE(report.exportTo(format, streamed));
        ASSERT_TRUE(exportDocument(format, doc, whole, report.exportSettings()));
        switch (format) {
        case ExportFormat::Pdf: {
            EXPECT_EQ(pdfPageCount(streamed), int(doc.pages.size()));
            const QString text = pdfText(streamed);
            // The PDFs are compared by their extracted text and page count, not byte by byte as
            // the RTF files are.
            EXPECT_EQ(text, pdfText(whole));
            EXPECT_TRUE(text.contains(QStringLiteral("Página 3 de %1").arg(doc.pages.size())));
            EXPECT_TRUE(text.contains(QStringLiteral("José D'Ávila")));
            break;
        }
        case ExportFormat::Rtf:
            EXPECT_EQ(bytesOf(streamed), bytesOf(whole));
            EXPECT_TRUE(bytesOf(streamed).contains("Total geral (120 vendas)"));
            break;
        default: {
            // Xlsx is the one format of the loop that gets here. The comparison is on the first
            // sheet's XML, not on the zipped file.
            const QByteArray sheet = unzipped(streamed, "xl/worksheets/sheet1.xml");
            EXPECT_EQ(sheet, unzipped(whole, "xl/worksheets/sheet1.xml"));
            EXPECT_TRUE(sheet.contains("Total geral (120 vendas)"));
            // Breaks stand between pages, so three pages have two of them.
            EXPECT_EQ(sheet.count("<brk "), int(doc.pages.size()) - 1) << "a page break per page";
            break;
        }
        }
    }
    // Three formats written in two ways make six files. Hidden files are listed too, so a leftover
    // whose name starts with a dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6) << "no part file is left behind";
}

TEST_F(StreamedExport, ATemporaryFolderThatCannotBeWrittenStopsTheExportAndKeepsTheOldFile)
{
    const QString target = path(QStringLiteral("old.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the export looks at
        // the target.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    // A file where the temporary folder should be: nothing can be created below it, not even by root.
    const QString notAFolder = path(QStringLiteral("arquivo"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // On Unix Qt takes its temporary folder from TMPDIR. The old value is kept because the change
    // affects the whole process and so the tests that run later.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", notAFolder.toUtf8());
    try {
        report.exportTo(ExportFormat::Pdf, target);
        // A fatal failure would return from here and leave TMPDIR pointing at the file; this one
        // lets the restoring code below run.
        ADD_FAILURE() << "the export went on without its spool";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pasta temporária"))) << e.message().toStdString();
    }
    // A null array means the variable was not set at all, which differs from being set to nothing,
    // so it is removed again rather than set.
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    // The target must still hold its old text: a failed export may not have truncated or replaced
    // it.
    EXPECT_EQ(bytesOf(target), QByteArray("anterior"));
}

} // namespace
