/*
 * Loads report templates, binds rows and variables to them and checks what comes out, either as a
 * PDF read back with external tools or as the items of the prepared document. SetUp gives each
 * GroupedList test a report that is ready to export, so a test changes one thing (hides a page,
 * rebinds a dataset, chooses another paper) and looks at the text or the page count. Bindings have
 * to be in place before prepare or export, because a missing one surfaces there as a ReportError.
 * The other tests feed the loader malformed or named templates, or bind four rows to an inline
 * template.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateLoader.h"

#include "tests/report/ReportTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exq::report;
using namespace exq::test::report;

namespace {

// Each test has its own report and its own folder; QTemporaryDir deletes the exported files when
// the fixture goes.
class GroupedList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        report.loadFile(fixture(QStringLiteral("lista.xml")));
        // The sale codes run on across the branches: ALFA has 1 to 40, BETA 41 to 80 and GAMA 81
        // to 120. The totals expected below follow from that.
        report.bindRows(QStringLiteral("Vendas"), salesFields(),
                        salesRows({QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMA")}, 40));
        report.bindRows(QStringLiteral("Resumo"), {QStringLiteral("nmFilial"), QStringLiteral("Qtd")},
                        {{QStringLiteral("ALFA"), 40}, {QStringLiteral("BETA"), 40}, {QStringLiteral("GAMA"), 40}});
        // A variable's value is an expression, so a text goes through quoted() first. The
        // apostrophe in the name must come through that quoting unchanged, which the footer check
        // on the pages relies on.
        report.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("João D'Ávila")));
        report.setVariable(QStringLiteral("Periodo"),
                           Report::quoted(QStringLiteral("Período: de 01/03/2024 a 31/03/2024")));
    }
    QString renderPdf()
    {
        // The file name is the same on every call, so a second export replaces the first and a
        // test can reopen lista.pdf by name. The check below is an EXPECT because gtest's ASSERT
        // macros need a function that returns void.
        const QString path = dir.filePath(QStringLiteral("lista.pdf"));
        EXPECT_TRUE(report.exportTo(ExportFormat::Pdf, path));
        return path;
    }
    QTemporaryDir dir;
    Report report;
};

TEST_F(GroupedList, PdfHoldsEveryRowGroupTotalsAndPageNumbers)
{
    const QString pdf = renderPdf();
    const QString text = pdfText(pdf);
    const int pages = pdfPageCount(pdf);
    EXPECT_EQ(pages, int(report.prepare().pages.size()));
    EXPECT_GE(pages, 4) << "120 rows do not fit on one page";

    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Vendas")));
    EXPECT_TRUE(text.contains(QStringLiteral("Período: de 01/03/2024 a 31/03/2024")));
    EXPECT_EQ(text.count(QStringLiteral("Relatório de Vendas")), 1) << "the title prints once";
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("Cliente \\d+"))), 120);
    // 40 sales of ALFA: codes 1..40 at code*100+50 cents.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total ALFA \\(40 vendas\\)\\s+840,00"))));
    // BETA's codes 41 to 80 add up to 2420, so its total is 2420 * 100 + 40 * 50 = 244000 cents,
    // printed 2.440,00. GAMA's 81 to 120 add up to 4020 and give 4.040,00; with ALFA's 840,00 the
    // grand total is 7.320,00.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total BETA \\(40 vendas\\)\\s+2\\.440,00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total GAMA \\(40 vendas\\)\\s+4\\.040,00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total geral \\(120 vendas\\)\\s+7\\.320,00"))));
    // Groups break in order: a group's total before the next group's heading.
    EXPECT_LT(text.indexOf(QStringLiteral("Total ALFA")), text.indexOf(QStringLiteral("Filial: BETA")));
    EXPECT_LT(text.indexOf(QStringLiteral("Cliente 40 ")), text.indexOf(QStringLiteral("Total ALFA")));
    // Three groups, three headings: a group that runs on to another page does not print its
    // heading again.
    EXPECT_EQ(text.count(QStringLiteral("Filial: ")), 3);

    // pdftotext ends each page with a form feed, so the split leaves an empty last part that has
    // to be skipped for the count to match the pages.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int i = 0; i < pages - 1; ++i) { // the last template page has no footer
        EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages))) << i;
        EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Impresso por João D'Ávila"))) << i;
        EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Cliente"))) << "page header on page " << i;
    }
    EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("RESUMO POR FILIAL")));
}

TEST_F(GroupedList, HiddenPagesAreLeftOutByNameOrPosition)
{
    // Counted before anything is hidden. Page2 prints as one page here, so the export without it
    // has all - 1 pages, and the printed page total must follow.
    const int all = int(report.prepare().pages.size());

    report.hidePage(QStringLiteral("Page2"));
    QString text = pdfText(renderPdf());
    EXPECT_FALSE(text.contains(QStringLiteral("RESUMO POR FILIAL")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total geral")));
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("lista.pdf"))), all - 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de %1").arg(all - 1)));

    Report onlySummary;
    onlySummary.loadFile(fixture(QStringLiteral("lista.xml")));
    onlySummary.bindRows(QStringLiteral("Resumo"), {QStringLiteral("nmFilial"), QStringLiteral("Qtd")},
                         {{QStringLiteral("ALFA"), 40}});
    onlySummary.hidePage(0); // the list's dataset and variables are not needed then
    const QString path = dir.filePath(QStringLiteral("resumo.pdf"));
    ASSERT_TRUE(onlySummary.exportTo(ExportFormat::Pdf, path));
    text = pdfText(path);
    EXPECT_EQ(pdfPageCount(path), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("RESUMO POR FILIAL")));
    EXPECT_FALSE(text.contains(QStringLiteral("Relatório de Vendas")));
}

TEST_F(GroupedList, EmptyDatasetGivesTitleAndZeroTotals)
{
    // Binding the same name again replaces the 120 rows from SetUp; the grand total must then
    // print zeros instead of failing on an empty dataset.
    report.bindRows(QStringLiteral("Vendas"), salesFields(), {});
    report.hidePage(QStringLiteral("Page2"));
    const QString text = pdfText(renderPdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Vendas")));
    EXPECT_FALSE(text.contains(QStringLiteral("Filial:")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total geral \\(0 vendas\\)\\s+0,00"))));
}

TEST_F(GroupedList, MissingBindingsAreReportedToTheUser)
{
    // A new report is used because the fixture's already has its sales bound. Everything except
    // Vendas is supplied, so the error can only be about that dataset.
    Report r;
    r.loadFile(fixture(QStringLiteral("lista.xml")));
    r.bindRows(QStringLiteral("Resumo"), {QStringLiteral("nmFilial"), QStringLiteral("Qtd")}, {});
    r.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("x")));
    r.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("x")));
    try {
        r.prepare();
        FAIL() << "a report without its dataset was prepared";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Vendas\""))) << e.message().toStdString();
    }
    // Now the dataset exists but lacks fields the template uses. It has no rows either, so the
    // check cannot depend on reading one.
    r.bindRows(QStringLiteral("Vendas"), {QStringLiteral("cdVenda")}, {});
    EXPECT_THROW(r.prepare(), ReportError) << "a field the template reads is missing";
    EXPECT_THROW(r.setVariable(QStringLiteral("Usuario"), QStringLiteral("João")), ReportError)
        << "an unquoted text is not an expression over constants";
}

TEST(TemplateFiles, MalformedTemplatesNameTheLine)
{
    // One fault per template: a detail outside data, data without a dataset, a height that is not
    // a number, an unknown paper size, a broken expression, unclosed XML and a foreign root
    // element.
    const char* bad[] = {
        "<report><page><detail/></page></report>",
        "<report><page><data><detail height='5'/></data></page></report>",
        "<report><page><reportTitle height='x'/></page></report>",
        "<report><page size='B7'/></report>",
        "<report><page><reportTitle><text>[1 +]</text></reportTitle></page></report>",
        "<report><page>",
        "<relatorio/>",
    };
    for (const char* xml : bad) {
        try {
            TemplateLoader::fromXml(QByteArray(xml));
            // ADD_FAILURE rather than FAIL, so that the remaining templates are still tried.
            ADD_FAILURE() << xml << " was accepted";
        } catch (const ReportError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

TEST(TemplateFiles, LoadByNameReadsOnlyTheTemplatesFolder)
{
    const QString folder = TemplateLoader::templateFolder();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("TesteCarga.xml"));
    // QFile::copy refuses to overwrite, so a file left by an earlier run is accepted as well.
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("codigos.xml")), file) || QFile::exists(file));

    Report r;
    // The name is asked for with the fr3 extension although the file on disk is xml; with or
    // without the extension the same template must be found.
    EXPECT_TRUE(r.load(QStringLiteral("TesteCarga.fr3")));
    EXPECT_EQ(r.pageNames(), QStringList{QStringLiteral("Page1")});
    EXPECT_TRUE(r.load(QStringLiteral("TesteCarga")));
    // A missing template empties the report: the preview would show no page.
    EXPECT_FALSE(r.load(QStringLiteral("NaoExiste.fr3")));
    EXPECT_TRUE(r.isEmpty());
    EXPECT_TRUE(r.prepare().pages.empty());
    // Names with a folder in them, a leading dot or nothing at all must resolve to no path.
    for (const char* name : {"../TesteCarga", "/etc/passwd", "sub/TesteCarga", ".hidden", ""})
        EXPECT_TRUE(TemplateLoader::pathFor(QString::fromLatin1(name)).isEmpty()) << name;
    QFile::remove(file);
}

TEST(Layout, GroupFooterAndSummaryReadTheLastRowOfTheirGroup)
{
    // Nested groups: branch, then type; every group's footer shows its own key.
    const QByteArray xml = R"(<report><page>
      <data dataset="D">
        <group by="D.f"><groupFooter height="5"><text w="100" h="5">fim [D.f] [SUM(D.v)]</text></groupFooter></group>
        <group by="D.t"><groupFooter height="5"><text w="100" h="5">sub [D.f]/[D.t] [SUM(D.v)]</text></groupFooter></group>
        <detail height="5"><text w="100" h="5">[Line#]:[D.v]</text></detail>
      </data>
      <summary height="5"><text w="100" h="5">ultimo [D.f] max [MAX(D.v)] media [AVG(D.v)]</text></summary>
    </page></report>)";
    Report r;
    r.loadXml(xml);
    r.bindRows(QStringLiteral("D"), {QStringLiteral("f"), QStringLiteral("t"), QStringLiteral("v")},
               {{QStringLiteral("A"), 1, 1},
                {QStringLiteral("A"), 1, 2},
                {QStringLiteral("A"), 2, 3},
                {QStringLiteral("B"), 2, 4}});
    // Between rows 3 and 4 the type stays 2 but the branch changes, so the inner group closes too:
    // "sub A/2 3" comes first, then "fim A 6" (1 + 2 + 3). Line# keeps counting across groups, and
    // the average is 10 / 4, written 2,5.
    const RenderedDocument doc = r.prepare();
    QStringList texts;
    for (const RenderedItem& item : doc.pages.at(0).items)
        texts << doc.textOf(item);
    EXPECT_EQ(texts, (QStringList{"1:1", "2:2", "sub A/1 3", "3:3", "sub A/2 3", "fim A 6", "4:4", "sub B/2 4",
                                  "fim B 4", "ultimo B max 4 media 2,5"}));
}

} // namespace

namespace {

TEST_F(GroupedList, PageSetupLaysTheReportOutAgainOnTheChosenPaper)
{
    report.hidePage(QStringLiteral("Page2"));
    const RenderedDocument portrait = report.prepare();
    // The same report is laid out twice, so prepare must leave its rows and bindings usable. Sizes
    // and margins are in millimetres: nothing may reach below 210 - 10 = 200, with a hair's
    // tolerance for floating point.
    const RenderedDocument landscape = report.prepare(PageSetup{QSizeF(297, 210), QMarginsF(10, 10, 10, 10)});
    ASSERT_FALSE(landscape.pages.empty());
    EXPECT_EQ(landscape.pages.front().size, QSizeF(297, 210));
    EXPECT_GT(landscape.pages.size(), portrait.pages.size()) << "fewer rows fit on a landscape page";
    for (const RenderedPage& page : landscape.pages)
        for (const RenderedItem& item : page.items)
            EXPECT_LE(item.box.bottom(), 210 - 10 + 1e-6);
}

} // namespace
