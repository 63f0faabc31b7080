/*
 * Drives the report's preview window without anybody at the screen: paging, searching, zooming,
 * exporting and the way faults are shown. PreviewHooks stands in for the user, answering the
 * question for a file name and collecting error messages, so no dialog has to be clicked. The
 * hooks are shared by the program, so the fixture copies them before each test and puts them back
 * afterwards. The report is filled completely before a preview is built on it, because a dataset
 * left unbound ends in an error instead of a window.
 */
#include "platform/report/ReportPreview.h"
#include "platform/report/Report.h"

#include "tests/report/ReportTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace exq::report;
using namespace exq::test::report;

namespace {

class Preview : public ::testing::Test {
protected:
    // Binds both datasets and both variables. Resumo gets its column names but no rows, and
    // Periodo an empty text, since being bound and being filled are different things. The hooks
    // are copied here, before a test can change them.
    void SetUp() override
    {
        report.loadFile(fixture(QStringLiteral("lista.xml")));
        report.bindRows(QStringLiteral("Vendas"), salesFields(),
                        salesRows({QStringLiteral("ALFA"), QStringLiteral("BETA")}, 60));
        report.bindRows(QStringLiteral("Resumo"), {QStringLiteral("nmFilial"), QStringLiteral("Qtd")}, {});
        report.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("Zé")));
        report.setVariable(QStringLiteral("Periodo"), Report::quoted(QString()));
        saved = PreviewHooks::current();
    }
    // The tests install lambdas that refer to their own local variables. Left in place, they would
    // be called by a later test after those variables are gone.
    void TearDown() override { PreviewHooks::current() = saved; }
    Report report;
    PreviewHooks saved;
};

TEST_F(Preview, PagesThroughFindsTextAndZooms)
{
    ReportPreview preview(report);
    const int pages = preview.pageCount();
    // Finding text on a later page needs more than one, so the test stops if the list came out
    // short.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(preview.currentPage(), 0);
    // Pages count from zero and a request outside the range goes to the nearest end: pages + 5
    // shows pages - 1, and -1 shows 0.
    preview.showPage(pages + 5);
    EXPECT_EQ(preview.currentPage(), pages - 1);
    preview.showPage(-1);
    EXPECT_EQ(preview.currentPage(), 0);

    // "Cliente 110" is on a later page; finding it goes there, finding again wraps round.
    ASSERT_TRUE(preview.findNext(QStringLiteral("cliente 110")));
    const int found = preview.currentPage();
    EXPECT_GT(found, 0);
    // With a single match the search runs past the end and comes back to the same place, so it
    // still succeeds and the page stays.
    ASSERT_TRUE(preview.findNext(QStringLiteral("cliente 110")));
    EXPECT_EQ(preview.currentPage(), found) << "one match only";
    EXPECT_FALSE(preview.findNext(QStringLiteral("não existe")));

    preview.setZoom(2.0);
    EXPECT_NEAR(preview.zoom(), 2.0, 1e-9);
    preview.setZoom(0.5);
    EXPECT_NEAR(preview.zoom(), 0.5, 1e-9);
}

TEST_F(Preview, OffersNoEditingAndOnlyTheReportsExports)
{
    // The formats are set before the preview is built. The menu must then list these two in this
    // order and nothing else.
    report.setExportFormats({ExportFormat::Pdf, ExportFormat::Xlsx});
    ReportPreview preview(report);
    EXPECT_TRUE(preview.isModal());
    // findChildren goes down through the whole tree, so actions inside menus are examined as well
    // as those on the window.
    for (QAction* a : preview.findChildren<QAction*>()) {
        EXPECT_FALSE(a->text().contains(QStringLiteral("Editar"), Qt::CaseInsensitive)) << a->text().toStdString();
        EXPECT_FALSE(a->text().contains(QStringLiteral("Edit"), Qt::CaseInsensitive)) << a->text().toStdString();
    }
    // The button is looked up by its object name, so renaming it in the preview breaks this test.
    auto* exportButton = preview.findChild<QToolButton*>(QStringLiteral("btnExportar"));
    ASSERT_NE(exportButton, nullptr);
    QStringList entries;
    for (QAction* a : exportButton->menu()->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{exportMenuText(ExportFormat::Pdf), exportMenuText(ExportFormat::Xlsx)}));
}

TEST_F(Preview, ExportAsWritesTheChosenFileWithItsSuffix)
{
    QTemporaryDir dir;
    QString suggested;
    // Answers as the file dialog would. The suggestion is kept for checking and the path returned
    // has no suffix: the export must turn "saida" into "saida.pdf".
    PreviewHooks::current().saveFileName = [&](QWidget*, const QString& s, const QString&) {
        suggested = s;
        return dir.filePath(QStringLiteral("saida")); // the user typed no suffix
    };
    ReportPreview preview(report);
    EXPECT_TRUE(preview.exportAs(ExportFormat::Pdf));
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("lista.pdf"))) << suggested.toStdString();
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("saida.pdf"))), preview.pageCount());

    // An empty name means the dialog was cancelled: nothing is exported and the result is false.
    PreviewHooks::current().saveFileName = [](QWidget*, const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(preview.exportAs(ExportFormat::Pdf)) << "the user gave up";

    QStringList errors;
    PreviewHooks::current().showError = [&](QWidget*, const QString& m) { errors << m; };
    PreviewHooks::current().saveFileName = [&](QWidget*, const QString&, const QString&) {
        // The temporary folder is new and has no "nao/existe" inside it, so the file cannot be
        // created. The failure must arrive as one message and a false result, not as an exception.
        return dir.filePath(QStringLiteral("nao/existe/saida.pdf"));
    };
    EXPECT_FALSE(preview.exportAs(ExportFormat::Pdf));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Não foi possível gravar"))) << errors.first().toStdString();
}

// A document of one record is offered under the record's number, so that two orders' sheets
// never take the same name; a number that holds a separator makes no folder of the path, and
// loading another template forgets the number.
TEST_F(Preview, TheSuggestedFileNameCarriesTheRecordsNumber)
{
    QStringList suggested;
    // Notes the name without its folder and then answers as if cancelled, so no file is written
    // and exportAs returns false in each case.
    PreviewHooks::current().saveFileName = [&](QWidget*, const QString& s, const QString&) {
        suggested << QFileInfo(s).fileName();
        return QString();
    };
    // An empty number adds no dash, and blanks around a number are trimmed. A slash, a backslash
    // and a colon each become a dash, so ..\a:b turns into ..-a-b while the dots stay.
    const struct {
        const char* number;
        const char* fileName;
    } cases[] = {
        {"", "lista.pdf"},
        {"4321", "lista-4321.pdf"},
        {" 77 ", "lista-77.pdf"},
        {"12/2024", "lista-12-2024.pdf"},
        {"..\\a:b", "lista-..-a-b.pdf"},
    };
    for (const auto& c : cases) {
        report.setRecordNumber(QString::fromUtf8(c.number));
        // The name is checked at its source and again as the dialog receives it, so the preview
        // cannot offer a different one.
        EXPECT_EQ(report.exportBaseName() + QStringLiteral(".pdf"), QString::fromUtf8(c.fileName)) << c.number;
        ReportPreview preview(report);
        suggested.clear();
        EXPECT_FALSE(preview.exportAs(ExportFormat::Pdf));
        EXPECT_EQ(suggested, QStringList{QString::fromUtf8(c.fileName)}) << c.number;
    }
    report.setRecordNumber(QStringLiteral("9"));
    report.loadFile(fixture(QStringLiteral("lista.xml")));
    EXPECT_EQ(report.exportBaseName(), QStringLiteral("lista"));
}

TEST_F(Preview, ShowPreviewIsModalAndReportsFaultsInstead)
{
    QStringList errors;
    PreviewHooks::current().showError = [&](QWidget*, const QString& m) { errors << m; };
    // Both variables are set, which leaves the unbound datasets as the fault; the message must
    // name Vendas.
    Report broken;
    broken.loadFile(fixture(QStringLiteral("lista.xml"))); // no dataset bound
    broken.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("Zé")));
    broken.setVariable(QStringLiteral("Periodo"), Report::quoted(QString()));
    broken.showPreview();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Vendas"))) << errors.first().toStdString();

    // Closes the preview as soon as it is up: showPreview returns only then.
    bool shown = false;
    // The timer has to be started before showPreview, which does not return while the window is
    // open. It fires once that window's own event loop runs.
    QTimer::singleShot(0, [&] {
        // showPreview creates the window itself and hands out no pointer, so it is searched for
        // among the visible top-level windows. reject() closes it and lets the call below return.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) {
                shown = p->pageCount() > 0;
                p->reject();
            }
    });
    report.showPreview();
    EXPECT_TRUE(shown);
}

} // namespace
