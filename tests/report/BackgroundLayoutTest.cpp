#include "platform/report/BackgroundLayout.h"
#include "platform/app/ThreadPriority.h"
#include "platform/report/BackgroundRelease.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"

#include "tests/report/ReportTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

using namespace exq::report;
using namespace exq::test::report;

namespace {

// Sales rows in memory whose reading stops before row `at` until the test lets it go on, so
// that a layout is caught between its first pages and its last; `faultThere` makes the row
// a fault of the data instead (met once let go, or at once when there is no wait).
class HeldSales : public Dataset {
public:
    enum class At { Wait, WaitThenFault, Fault };
    HeldSales(std::vector<Row> rows, size_t at, At what = At::Wait) : rows_(std::move(rows)), at_(at), what_(what) {}
    void open() override { pos_ = 0; }
    QStringList fields() const override { return salesFields(); }
    bool next(Row& row) override
    {
        if (pos_ == at_) {
            if (what_ != At::Fault) {
                std::unique_lock lock(mutex_);
                letGo_.wait(lock, [this] { return lets_ > 0; });
            }
            if (what_ != At::Wait)
                throw ReportError(QStringLiteral("Venda %1 com valor inválido.").arg(at_ + 1));
        }
        if (pos_ == again_) {
            std::unique_lock lock(mutex_);
            letGo_.wait(lock, [this] { return lets_ > 1; });
        }
        if (pos_ >= rows_.size())
            return false;
        row = rows_[pos_++];
        return true;
    }
    std::optional<qsizetype> rowsInMemory(bool) const override { return qsizetype(rows_.size()); }
    // Lets the reading go on to the next stop (or the end).
    void letGo()
    {
        const std::lock_guard lock(mutex_);
        ++lets_;
        letGo_.notify_all();
    }
    // Stops once more before row `row` (after `at`), until let go again.
    void holdAgainAt(size_t row) { again_ = row; }

private:
    std::vector<Row> rows_;
    size_t pos_ = 0;
    size_t at_;
    At what_;
    std::mutex mutex_;
    std::condition_variable letGo_;
    int lets_ = 0;
    size_t again_ = size_t(-1);
};

// Rows in memory that note the nice value of the thread reading them.
class RowsNotingTheirReader : public MemoryDataset {
public:
    RowsNotingTheirReader(QStringList fields, std::vector<Row> rows) : MemoryDataset(std::move(fields), std::move(rows))
    {
    }
    bool next(Row& row) override
    {
        nice = exq::thisThreadsNice();
        return MemoryDataset::next(row);
    }
    std::atomic<int> nice{-100};
};

// Notes the nice value of the thread that lets go of it.
class NotesItsFreeing {
public:
    explicit NotesItsFreeing(std::atomic<int>& nice) : nice_(nice) {}
    ~NotesItsFreeing() { nice_ = exq::thisThreadsNice(); }
    NotesItsFreeing(const NotesItsFreeing&) = delete;
    NotesItsFreeing& operator=(const NotesItsFreeing&) = delete;

private:
    std::atomic<int>& nice_;
};

QStringList textsOf(const RenderedDocument& doc, size_t page)
{
    QStringList texts;
    for (const RenderedItem& item : doc.pages.at(page).items)
        if (item.kind == RenderedItem::Kind::Text)
            texts << doc.textOf(item);
    return texts;
}

// Runs the window's events until `done` holds: false when it still does not after a few seconds.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The regions a widget was asked to paint.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

void waitForTheEnd(BackgroundLayout& layout)
{
    QEventLoop loop;
    QObject::connect(&layout, &BackgroundLayout::ended, &loop, &QEventLoop::quit);
    if (!layout.finished())
        loop.exec();
}

class BackgroundLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = PreviewHooks::current();
        PreviewHooks::current().showError = [this](QWidget*, const QString& m) { errors << m; };
        Report::setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); });
        report.loadFile(fixture(QStringLiteral("lista.xml")));
        report.bindRows(QStringLiteral("Resumo"), {QStringLiteral("nmFilial"), QStringLiteral("Qtd")}, {});
        report.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("Zé")));
        report.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Período: de 01/01/2024")));
        report.bindRows(QStringLiteral("Vendas"), salesFields(), sales());
        expected = report.prepare();
    }
    void TearDown() override
    {
        Report::setClock({});
        PreviewHooks::current() = saved;
    }
    static std::vector<Row> sales()
    {
        return salesRows({QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMA")}, 300);
    }
    // The sales held before row `at`, bound in place of the rows in memory.
    HeldSales& hold(size_t at, HeldSales::At what = HeldSales::At::Wait)
    {
        auto held = std::make_shared<HeldSales>(sales(), at, what);
        report.bindDataset(QStringLiteral("Vendas"), held);
        return *held;
    }
    // The layout started and its first page awaited, as the preview is opened.
    std::unique_ptr<BackgroundLayout> firstPageOf()
    {
        auto layout = std::make_unique<BackgroundLayout>(report, std::nullopt);
        EXPECT_TRUE(waitForFirstPage(*layout, nullptr));
        return layout;
    }

    Report report;
    RenderedDocument expected; // laid out at once on this thread
    PreviewHooks saved;
    QStringList errors;
};

TEST_F(BackgroundLayoutTest, ThePagesAreThoseOfTheLayoutOnTheWindowsThread)
{
    ASSERT_TRUE(report.laysOutInBackground());
    ASSERT_GT(expected.pages.size(), 10u);
    BackgroundLayout layout(report, std::nullopt);
    waitForTheEnd(layout);
    EXPECT_FALSE(layout.failed()) << layout.error().toStdString();
    RenderedDocument doc;
    layout.takePages(doc);
    ASSERT_EQ(doc.pages.size(), expected.pages.size());
    EXPECT_EQ(layout.pagesLaidOut(), int(expected.pages.size()));
    for (size_t page = 0; page < doc.pages.size(); ++page) {
        EXPECT_EQ(textsOf(doc, page), textsOf(expected, page)) << "page " << page + 1;
        EXPECT_EQ(doc.pages[page].items.size(), expected.pages[page].items.size()) << "page " << page + 1;
        EXPECT_EQ(doc.pages[page].size, expected.pages[page].size);
    }
    EXPECT_TRUE(textsOf(doc, 1).contains(QStringLiteral("Página 2 de %1").arg(doc.pages.size())))
        << textsOf(doc, 1).join(QLatin1Char('|')).toStdString();
}

TEST_F(BackgroundLayoutTest, ThePreviewOpensAtItsFirstPagesAndTheRestComeWhileItShows)
{
    HeldSales& held = hold(400);
    ReportPreview preview(report, firstPageOf());
    preview.show();
    const int first = preview.pageCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, int(expected.pages.size())) << "the layout waits for the rows after the first pages";
    EXPECT_FALSE(preview.laidOut());
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_EQ(textsOf(preview.document(), 0).mid(0, 3), textsOf(expected, 0).mid(0, 3));
    auto* line = preview.findChild<QWidget*>(QStringLiteral("pnlPreparoDasPaginas"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    auto* cancel = line->findChild<QPushButton*>(QStringLiteral("btnCancelarPreparo"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
    auto* exportButton = preview.findChild<QToolButton*>(QStringLiteral("btnExportar"));
    auto* print = preview.findChild<QAction*>(QStringLiteral("actImprimir"));
    ASSERT_TRUE(exportButton && print);
    EXPECT_FALSE(exportButton->isEnabled()) << "an export waits for the whole report";
    EXPECT_FALSE(print->isEnabled());

    held.letGo();
    EXPECT_TRUE(preview.waitUntilLaidOut());
    EXPECT_TRUE(preview.laidOut());
    ASSERT_EQ(preview.pageCount(), int(expected.pages.size()));
    for (size_t page : {size_t(0), expected.pages.size() / 2, expected.pages.size() - 1})
        EXPECT_EQ(textsOf(preview.document(), page), textsOf(expected, page)) << "page " << page + 1;
    EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(preview.currentPage(), 0) << "the page shown stays while the rest comes";
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(errors, QStringList());
}

// A page painted band by band, each band painting only the items that may reach it, is the page
// painted at once (the preview paints again only the rows that change).
TEST_F(BackgroundLayoutTest, APagePaintedBandByBandIsThePagePaintedAtOnce)
{
    ASSERT_GT(expected.pages.size(), 1u);
    constexpr double dpmm = 4;
    const QSizeF mm = expected.pages[1].size;
    const QSize size(int(mm.width() * dpmm), int(mm.height() * dpmm));
    const auto blank = [&size] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    };
    QImage whole = blank();
    {
        QPainter p(&whole);
        p.setRenderHint(QPainter::Antialiasing);
        PagePainter(p, dpmm).paint(expected, 1);
    }
    QImage bands = blank();
    for (int top = 0; top < size.height(); top += 37) {
        const QRect band(0, top, size.width(), 37);
        QPainter p(&bands);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(band);
        PagePainter painter(p, dpmm);
        painter.setExposed(band);
        painter.paint(expected, 1);
    }
    EXPECT_TRUE(bands == whole);
    EXPECT_FALSE(whole == blank());
}

// While the pages come, the page shown is painted once: each time the count grows, only the rows
// of its texts that print the page total are painted again.
TEST_F(BackgroundLayoutTest, WhilePagesComeOnlyThePageTotalsArePaintedAgain)
{
    HeldSales& held = hold(200);
    held.holdAgainAt(600);
    ReportPreview preview(report, firstPageOf());
    preview.setZoom(0.3); // the whole page in sight, its total too
    auto* scroll = preview.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* view = scroll->widget();
    Paints paints(view);
    preview.show();
    ASSERT_TRUE(waitFor([&] { return !paints.regions.isEmpty(); })) << "the first page is painted";
    QCoreApplication::processEvents();
    const int first = preview.pageCount();
    ASSERT_GT(first, 0);
    paints.regions.clear();

    held.letGo(); // on to row 600: more pages, the count grows
    auto* text = preview.findChild<QWidget*>(QStringLiteral("pnlPreparoDasPaginas"))->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(waitFor([&] {
        return preview.pageCount() > first &&
               text->text() ==
                   QStringLiteral("Preparando as páginas do relatório: %1 prontas").arg(preview.pageCount());
    })) << text->text().toStdString();
    ASSERT_TRUE(waitFor([&] { return !paints.regions.isEmpty(); })) << "the page total is painted again";

    // The row of "Página 1 de N" on the view, and every paint since the first show.
    const RenderedPage& page = preview.document().pages.front();
    QRectF total;
    for (const RenderedItem& item : page.items)
        if (item.kind == RenderedItem::Kind::Text && item.text.contains(totalPagesMark()))
            total = item.box;
    ASSERT_FALSE(total.isNull());
    const double dpmm = preview.zoom() * view->logicalDpiX() / 25.4;
    QRegion painted;
    for (const QRegion& region : std::as_const(paints.regions)) {
        EXPECT_LT(region.boundingRect().height(), view->height() / 4)
            << "the whole page painted again as the count grew: " << region.boundingRect().height() << " of "
            << view->height();
        painted += region;
    }
    EXPECT_TRUE(painted.intersects(QRect(0, int(total.top() * dpmm), view->width(), int(total.height() * dpmm) + 24)));

    held.letGo();
    EXPECT_TRUE(preview.waitUntilLaidOut());
    EXPECT_EQ(preview.pageCount(), int(expected.pages.size()));
    EXPECT_EQ(errors, QStringList());
}

// Closing the preview, or its "Cancelar", stops the layout: nothing more is laid out, no
// fault shows, and the report runs again whole.
TEST_F(BackgroundLayoutTest, ClosingOrCancelarStopsTheLayoutAndTheReportRunsAgain)
{
    for (const bool byCancelar : {false, true}) {
        SCOPED_TRACE(byCancelar ? "Cancelar" : "closed");
        HeldSales& held = hold(400);
        ReportPreview preview(report, firstPageOf());
        preview.show();
        bool ended = false;
        QObject::connect(&preview, &ReportPreview::layoutEnded, [&ended] { ended = true; });
        if (byCancelar)
            preview.findChild<QPushButton*>(QStringLiteral("btnCancelarPreparo"))->click();
        else
            preview.reject();
        EXPECT_FALSE(preview.isVisible());
        EXPECT_EQ(preview.result(), QDialog::Rejected);
        held.letGo();
        EXPECT_FALSE(preview.waitUntilLaidOut());
        EXPECT_TRUE(ended);
        EXPECT_FALSE(preview.laidOut());
        EXPECT_LT(preview.pageCount(), int(expected.pages.size())) << "no page laid out after the stop";
        QCoreApplication::processEvents();
        EXPECT_EQ(errors, QStringList()) << "a stopped layout says nothing";

        const RenderedDocument again = report.prepare();
        ASSERT_EQ(again.pages.size(), expected.pages.size());
        EXPECT_EQ(textsOf(again, again.pages.size() - 1), textsOf(expected, expected.pages.size() - 1));
    }
}

TEST_F(BackgroundLayoutTest, AFaultAfterTheFirstPagesReachesTheUserAndClosesThePreview)
{
    HeldSales& held = hold(400, HeldSales::At::WaitThenFault);
    ReportPreview preview(report, firstPageOf());
    preview.show();
    EXPECT_GT(preview.pageCount(), 0);
    held.letGo();
    EXPECT_FALSE(preview.waitUntilLaidOut());
    QCoreApplication::processEvents(); // the fault is shown once the layout's end is answered
    EXPECT_EQ(errors, QStringList{QStringLiteral("Venda 401 com valor inválido.")});
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Rejected);
}

// Through showPreview, as every screen shows its report: a fault before the first page shows
// as before with no preview; a long report's preview opens before its last page.
TEST_F(BackgroundLayoutTest, ShowPreviewOpensBeforeTheLastPageAndShowsAFaultBeforeTheFirst)
{
    int previews = 0;
    int firstCount = -1;
    bool laidOutAtFirst = true;
    int lastCount = -1;
    HeldSales* held = nullptr;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            if (!preview || !preview->isVisible())
                continue;
            if (firstCount < 0) {
                ++previews;
                firstCount = preview->pageCount();
                laidOutAtFirst = preview->laidOut();
                if (held)
                    held->letGo();
            }
            if (preview->laidOut() || !held) {
                lastCount = preview->pageCount();
                preview->reject();
            }
        }
    });
    user.start();

    hold(0, HeldSales::At::Fault);
    bool prepared = false;
    report.showPreview(nullptr, [&prepared] { prepared = true; });
    EXPECT_TRUE(prepared);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Venda 1 com valor inválido.")});

    errors.clear();
    held = &hold(400);
    report.showPreview(nullptr);
    user.stop();
    EXPECT_EQ(previews, 1);
    EXPECT_GT(firstCount, 0);
    EXPECT_FALSE(laidOutAtFirst);
    EXPECT_LT(firstCount, int(expected.pages.size()));
    EXPECT_EQ(lastCount, int(expected.pages.size()));
    EXPECT_EQ(errors, QStringList());
}

// The layout's thread and the thread that lets go of a report's pages run below the window's
// thread, so that the window comes first when the processors are short.
TEST_F(BackgroundLayoutTest, TheLayoutAndTheFreeingGiveWayToTheWindowsThread)
{
    const int below = std::min(19, exq::mainThreadsNice() + exq::kBackgroundNiceStep);
    auto noted = std::make_shared<RowsNotingTheirReader>(salesFields(), sales());
    report.bindDataset(QStringLiteral("Vendas"), noted);
    ASSERT_TRUE(report.laysOutInBackground());
    BackgroundLayout layout(report, std::nullopt);
    waitForTheEnd(layout);
    EXPECT_FALSE(layout.failed()) << layout.error().toStdString();
    EXPECT_EQ(noted->nice, below);

    std::atomic<int> freedAt{-100};
    releaseInBackground(std::make_unique<NotesItsFreeing>(freedAt));
    releasePool().waitForDone();
    EXPECT_EQ(freedAt, below);
    EXPECT_EQ(exq::thisThreadsNice(), exq::mainThreadsNice()) << "the window's thread keeps its own";
}

} // namespace
