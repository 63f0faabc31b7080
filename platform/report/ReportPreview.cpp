/*
 * Shows a report's pages in a modal dialog where the user can page, zoom, search, export, print
 * and change the page setup. The pages sit in one RenderedDocument, either prepared whole before
 * the dialog opens or filled in batches by a BackgroundLayout. In the second case pagesReady leads
 * to takePages(), a timer to showCount(), and the end of the layout to layoutOver(). PageView
 * borrows a bare pointer to that document, so it must be handed the new one whenever doc_ is
 * replaced. Exporting, printing and page setup need the complete document and go through
 * waitUntilLaidOut() first.
 */
#include "platform/report/ReportPreview.h"
#include "platform/report/ProgressLine.h"

#include "platform/report/BackgroundLayout.h"
#include "platform/report/BackgroundRelease.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace exq::report {

// One set of hooks for the whole program, handed out as a mutable reference: replacing a function
// here changes it for each preview that asks afterwards.
PreviewHooks& PreviewHooks::current()
{
    static PreviewHooks hooks{
        [](QWidget* parent, const QString& suggested, const QString& filter) {
            // The dialog itself asks before replacing an existing file.
            return QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar relatório"), suggested, filter);
        },
        [](QWidget* parent, const QString& message) {
            QMessageBox::critical(parent, QStringLiteral("Relatório"), message);
        },
    };
    return hooks;
}

// Paints one page at the preview's zoom, with the found text marked.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Dark);
    }
    // The document is borrowed and must stay alive until another is set. The page number is kept,
    // so the caller follows up with the page to show.
    void setDocument(const RenderedDocument* doc)
    {
        doc_ = doc;
        relayout();
    }
    void setPage(int page)
    {
        // The same page again (more pages came behind it): nothing of it changed but its page
        // totals, which totalsChanged repaints.
        if (page == page_ && hasPage())
            return;
        page_ = page;
        relayout();
    }
    // The page count grew: repaints only the rows of the page's texts that print it. Painting
    // the whole page a few times a second while a long report comes in would keep the window's
    // thread busy for nothing.
    void totalsChanged()
    {
        if (!hasPage())
            return;
        QRegion rows;
        for (const RenderedItem& item : doc_->pages[size_t(page_)].items) {
            if (item.kind != RenderedItem::Kind::Text || !item.text.contains(totalPagesMark()))
                continue;
            const double dpmm = dotsPerMm();
            // Rounded outwards with 2 pixels to spare, so that smoothed edges are repainted too.
            // At 96 dpi and 100 % a text from 10 to 15 mm gives rows 47 to 71. The full width is
            // taken, which leaves room for a longer number.
            const int top = int(std::floor(kGap + item.box.top() * dpmm)) - 2;
            const int bottom = int(std::ceil(kGap + item.box.bottom() * dpmm)) + 2;
            rows += QRect(0, top, width(), bottom - top + 1);
        }
        if (!rows.isEmpty())
            update(rows);
    }
    void setZoom(double zoom)
    {
        zoom_ = zoom;
        relayout();
    }
    // In millimetres on the page, like the items' boxes, so the mark follows the zoom; a null
    // rectangle means no mark.
    void setMark(const QRectF& mm)
    {
        mark_ = mm;
        update();
    }
    // At 96 dpi this is 3.78 at 100 % and 7.56 at 200 %.
    double dotsPerMm() const { return logicalDpiX() / 25.4 * zoom_; }
    // Falls back to A4 while the page does not exist yet, so that the view and the zoom choices
    // have a size to work with.
    QSizeF pageMm() const
    {
        return doc_ && page_ < int(doc_->pages.size()) ? doc_->pages[size_t(page_)].size : QSizeF(210, 297);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        if (!doc_ || doc_->pages.empty())
            return;
        const QRectF paper(kGap, kGap, pageMm().width() * dotsPerMm(), pageMm().height() * dotsPerMm());
        p.fillRect(paper, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        PagePainter painter(p, dotsPerMm());
        // Passes on the part that needs painting, which after totalsChanged() is just a few rows.
        painter.setExposed(event->region());
        painter.paint(*doc_, page_, paper.topLeft());
        // Painted last and translucent, so the found text shows through the mark.
        if (!mark_.isNull())
            p.fillRect(painter.deviceRect(mark_, paper.topLeft()), QColor(255, 200, 0, 90));
    }

private:
    // Also asks that the page was there at the last relayout. A view given an empty document has
    // page_ 0 but shown_ null, so the first page to arrive is not taken for "the same page again"
    // and the view gets its size.
    bool hasPage() const { return doc_ && page_ >= 0 && size_t(page_) < doc_->pages.size() && shown_ == doc_; }
    void relayout()
    {
        shown_ = doc_ && page_ >= 0 && size_t(page_) < doc_->pages.size() ? doc_ : nullptr;
        // The gap stands on both sides: A4 at 96 dpi and 100 % makes a view of 793 + 24 = 817 by
        // 1122 + 24 = 1146 pixels.
        resize(int(pageMm().width() * dotsPerMm()) + 2 * kGap, int(pageMm().height() * dotsPerMm()) + 2 * kGap);
        update();
    }
    static constexpr int kGap = 12;
    const RenderedDocument* doc_ = nullptr;
    const RenderedDocument* shown_ = nullptr; // the document whose page_ is laid out on the view
    int page_ = 0;
    double zoom_ = 1.0;
    QRectF mark_;
};

// The report is prepared before any control is built, so a ReportError leaves the constructor with
// no window shown.
ReportPreview::ReportPreview(Report& report, QWidget* parent)
    : QDialog(parent), report_(report), doc_(std::make_unique<RenderedDocument>(report.prepare()))
{
    setWindowTitle(QStringLiteral("Visualização - %1").arg(report.name()));
    setModal(true);
    build();
    resize(900, 700);
    showPage(0);
}

// Starts with an empty document, which build() hands to the view; follow() then fills that same
// document. The controls must exist first, because follow() writes to them.
ReportPreview::ReportPreview(Report& report, std::unique_ptr<BackgroundLayout> layout, QWidget* parent)
    : QDialog(parent), report_(report), doc_(std::make_unique<RenderedDocument>())
{
    setWindowTitle(QStringLiteral("Visualização - %1").arg(report.name()));
    setModal(true);
    build();
    resize(900, 700);
    follow(std::move(layout));
    showPage(0);
}

ReportPreview::~ReportPreview()
{
    // The pages of a report laid out in the background (a long one: thousands of pages) are let
    // go off the window's thread as well.
    if (layout_) {
        layout_.reset(); // its thread is over first
        releaseInBackground(std::move(doc_));
    }
}

// Connects before it looks at what the layout already has, so that nothing falls between the two.
// Pages finished earlier were announced to nobody here, hence the direct takePages(). An end
// noticed both here and by signal does no harm, as layoutOver() acts once per layout.
void ReportPreview::follow(std::unique_ptr<BackgroundLayout> layout)
{
    layout_ = std::move(layout);
    laidOut_ = false;
    layoutOver_ = false;
    connect(layout_.get(), &BackgroundLayout::pagesReady, this, &ReportPreview::takePages);
    connect(layout_.get(), &BackgroundLayout::ended, this, &ReportPreview::layoutOver);
    enableWholeReportActions(false);
    layoutLine_->show();
    takePages();
    if (layout_->finished()) // it ended while the first page was awaited
        layoutOver();
}

// The first pages are shown as soon as they come; after that a call just starts the timer. A
// running timer is left alone, since restarting it at each signal could put the count off again
// and again.
void ReportPreview::takePages()
{
    if (!layout_)
        return;
    if (doc_->pages.empty()) {
        layout_->takePages(*doc_);
        if (pageCount() > 0) {
            showCount();
            showPage(0);
        }
        return;
    }
    // Later pages are taken with the count, a few times a second, not as each one is finished:
    // the layout's thread announces no more pages until they are taken, so the window's thread is
    // not woken a thousand times a second, and the layout's thread keeps the processor.
    if (!countTimer_.isActive())
        countTimer_.start();
}

void ReportPreview::showCount()
{
    // Also called directly, not just by the timer; a tick still pending would only repeat the
    // work.
    countTimer_.stop();
    if (layout_)
        layout_->takePages(*doc_);
    layoutText_->setText(QStringLiteral("Preparando as páginas do relatório: %1 prontas").arg(pageCount()));
    updateNavigation();
    view_->totalsChanged(); // a page total printed on the page grows with the count
}

void ReportPreview::layoutOver()
{
    if (layoutOver_)
        return;
    // Covers a layout that ended before its first page was taken here; showCount() then fetches
    // whatever is left, so the document is complete before the actions are enabled.
    takePages();
    showCount();
    layoutOver_ = true;
    // Must be settled before layoutEnded goes out, because waitUntilLaidOut() returns this value
    // as soon as the signal ends its loop.
    laidOut_ = !layout_->failed() && !layout_->stopped();
    layoutLine_->hide();
    enableWholeReportActions(true);
    showPage(currentPage());
    emit layoutEnded();
    if (layout_->failed()) {
        // The pages shown so far are not the report: the fault, then the preview closes (once
        // it shows, when the layout failed before).
        QMetaObject::invokeMethod(
            this,
            [this, error = layout_->error()] {
                PreviewHooks::current().showError(this, error);
                reject();
            },
            Qt::QueuedConnection);
    }
}

// Returns at once when nothing is being laid out. Otherwise it runs a nested event loop, so the
// window stays alive and the user may close it meanwhile. A layout that failed or was stopped
// gives false, and the callers then do nothing.
bool ReportPreview::waitUntilLaidOut()
{
    if (layoutOver_ || !layout_)
        return laidOut_;
    QEventLoop loop;
    connect(this, &ReportPreview::layoutEnded, &loop, &QEventLoop::quit);
    loop.exec();
    return laidOut_;
}

// Cancel, Esc and the window's close button all end up here through reject(), so this one place
// stops the layout for each of them.
void ReportPreview::done(int result)
{
    // Closing stops the pages still being laid out.
    if (layout_ && !layoutOver_)
        layout_->stop();
    QDialog::done(result);
}

// The export button stays disabled when the report offers no format, even once the layout is over.
void ReportPreview::enableWholeReportActions(bool enabled)
{
    for (QWidget* w : std::as_const(wholeReportButtons_))
        w->setEnabled(enabled &&
                      (w->objectName() != QLatin1String("btnExportar") || !report_.exportFormats().isEmpty()));
    for (QAction* a : std::as_const(wholeReportActions_))
        a->setEnabled(enabled);
}

// Needs doc_ to exist, since the view takes its pointer here. The export formats are read once, so
// they have to be set on the report before the preview is made.
void ReportPreview::build()
{
    auto* bar = new QToolBar(this);
    QAction* print = bar->addAction(QStringLiteral("Imprimir"), this, &ReportPreview::printReport);
    print->setObjectName(QStringLiteral("actImprimir"));
    wholeReportActions_ << print;

    auto* exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("btnExportar"));
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    for (ExportFormat f : report_.exportFormats())
        menu->addAction(exportMenuText(f), this, [this, f] { exportAs(f); });
    exportButton->setMenu(menu);
    exportButton->setEnabled(!report_.exportFormats().isEmpty());
    bar->addWidget(exportButton);
    wholeReportButtons_ << exportButton;
    wholeReportActions_ << bar->addAction(QStringLiteral("Configurar página"), this, &ReportPreview::pageSetup);
    bar->addSeparator();

    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cbbZoom"));
    // Each entry carries its factor as data; the two fitting choices carry -1 and -2, which
    // applyZoomChoice() tells apart from real factors.
    for (int z : {25, 50, 75, 100, 150, 200, 300})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    zoomBox_->addItem(QStringLiteral("Largura da página"), -1.0);
    zoomBox_->addItem(QStringLiteral("Página inteira"), -2.0);
    // Entry 3 is 100 %, the zoom the view starts with, so nothing has to be applied.
    zoomBox_->setCurrentIndex(3);
    // activated also comes when the current entry is picked again, so the user can refit the page
    // after resizing the window.
    connect(zoomBox_, &QComboBox::activated, this, &ReportPreview::applyZoomChoice);
    bar->addWidget(zoomBox_);
    bar->addSeparator();

    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(0); })->setToolTip(QStringLiteral("Primeira página"));
    bar->addAction(QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); })
        ->setToolTip(QStringLiteral("Página anterior"));
    pageSpin_ = new QSpinBox(this);
    pageSpin_->setObjectName(QStringLiteral("edtPagina"));
    // The box counts from 1, showPage() from 0.
    connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    bar->addWidget(pageSpin_);
    pageTotal_ = new QLabel(this);
    bar->addWidget(pageTotal_);
    bar->addAction(QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); })
        ->setToolTip(QStringLiteral("Próxima página"));
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(pageCount() - 1); })
        ->setToolTip(QStringLiteral("Última página"));
    bar->addSeparator();

    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName(QStringLiteral("edtLocalizar"));
    findEdit_->setPlaceholderText(QStringLiteral("Localizar"));
    findEdit_->setMaximumWidth(180);
    auto find = [this] {
        if (!findEdit_->text().isEmpty() && !findNext(findEdit_->text()))
            PreviewHooks::current().showError(this, QStringLiteral("Texto não encontrado."));
    };
    connect(findEdit_, &QLineEdit::returnPressed, this, find);
    bar->addWidget(findEdit_);
    bar->addAction(QStringLiteral("Localizar próximo"), this, find);

    view_ = new PageView(this);
    view_->setDocument(doc_.get());
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter);
    // The scroll area takes ownership of the view but does not resize it: the size the view gives
    // itself in relayout() sets the scroll range.
    scroll_->setWidget(view_);

    // The line that stands while pages are still being laid out in the background. The count of
    // pages ready is its progress: an animated bar would be painted many times a second for as
    // long as a long report comes in, each time waiting for the painting threads.
    layoutLine_ = new QWidget(this);
    layoutLine_->setObjectName(QStringLiteral("pnlPreparoDasPaginas"));
    auto* line = new QHBoxLayout(layoutLine_);
    line->setContentsMargins(6, 2, 6, 2);
    layoutText_ = new QLabel(layoutLine_);
    line->addWidget(layoutText_);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), layoutLine_);
    cancel->setObjectName(QStringLiteral("btnCancelarPreparo"));
    // Otherwise Enter in the search field could press this button and close the preview.
    cancel->setAutoDefault(false);
    // Gives up the whole preview, not just the remaining pages: reject() leads to done(), which
    // stops the layout.
    connect(cancel, &QPushButton::clicked, this, &ReportPreview::reject);
    line->addWidget(cancel);
    line->addStretch();
    layoutLine_->hide();
    countTimer_.setSingleShot(true);
    countTimer_.setInterval(200);
    connect(&countTimer_, &QTimer::timeout, this, &ReportPreview::showCount);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(scroll_);
    layout->addWidget(layoutLine_);
}

int ReportPreview::pageCount() const
{
    return int(doc_->pages.size());
}
// With no pages the box stands at 0 and this gives -1; callers that index with it raise it to 0
// first.
int ReportPreview::currentPage() const
{
    return pageSpin_->value() - 1;
}

void ReportPreview::updateNavigation()
{
    // A new range can move the value (from 0 to 1 when the first page comes), and the signal would
    // call showPage() in the middle of the update.
    const QSignalBlocker block(pageSpin_);
    pageSpin_->setRange(pageCount() > 0 ? 1 : 0, pageCount());
    pageTotal_->setText(QStringLiteral(" de %1 ").arg(pageCount()));
}

// Takes any index and clamps it, so "previous" on the first page asks for -1 and stays at 0. With
// no pages it just updates the counters.
void ReportPreview::showPage(int index)
{
    updateNavigation();
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    {
        const QSignalBlocker block(pageSpin_);
        pageSpin_->setValue(index + 1);
    }
    // The mark belongs to the page of the last match. Leaving that page drops it, and paging back
    // does not bring it back.
    if (matchPage_ != index)
        view_->setMark({});
    view_->setPage(index);
}

// Undoes dotsPerMm(): 3.78 dots per mm at 96 dpi gives 1.0 again.
double ReportPreview::zoom() const
{
    return view_->dotsPerMm() * 25.4 / view_->logicalDpiX();
}

// Kept between 10 % and 800 %. This also catches the fitting choices in a very small window, where
// the room left over can fall to zero or below.
void ReportPreview::setZoom(double factor)
{
    view_->setZoom(std::clamp(factor, 0.1, 8.0));
}

void ReportPreview::applyZoomChoice(int index)
{
    const double z = zoomBox_->itemData(index).toDouble();
    const double dpmm100 = view_->logicalDpiX() / 25.4;
    const QSizeF mm = view_->pageMm();
    // The 30 pixels cover the view's gap of 12 on both sides and leave 6 to spare. In a viewport
    // of 1000 by 650 at 96 dpi, A4 fits its width at 970 / 793.7 = 1.22 and the whole page at 620
    // / 1122.5 = 0.55, the smaller of the two ratios.
    const QSize room = scroll_->viewport()->size() - QSize(30, 30);
    if (z == -1.0)
        setZoom(room.width() / (mm.width() * dpmm100));
    else if (z == -2.0)
        setZoom(std::min(room.width() / (mm.width() * dpmm100), room.height() / (mm.height() * dpmm100)));
    else
        setZoom(z);
}

bool ReportPreview::findNext(const QString& text)
{
    // From the item after the last match onwards, wrapping once round the document.
    const int pages = pageCount();
    // After a match the search goes on from there, even if the user has paged elsewhere since;
    // without one it starts at the page shown.
    int page = matchItem_ >= 0 ? matchPage_ : std::max(currentPage(), 0);
    int item = matchItem_ >= 0 ? matchItem_ + 1 : 0;
    // One step more than there are pages, to come back to the items before the starting point.
    // With 3 pages and the last match at page 2, item 4, it looks at page 2 from item 5, then
    // pages 0 and 1, then page 2 from its first item. A sole match is thus found again.
    for (int step = 0; step <= pages; ++step, ++page, item = 0) {
        const int p = pages ? page % pages : 0;
        if (!pages)
            break;
        const auto& items = doc_->pages[size_t(p)].items;
        for (int i = item; i < int(items.size()); ++i) {
            if (items[size_t(i)].kind != RenderedItem::Kind::Text)
                continue;
            // Compares the text as printed, with the page total filled in, so a search for the
            // number the user sees succeeds.
            if (doc_->textOf(items[size_t(i)]).contains(text, Qt::CaseInsensitive)) {
                // Set before showPage(), which clears the mark on any page other than the match's.
                matchPage_ = p;
                matchItem_ = i;
                showPage(p);
                view_->setMark(items[size_t(i)].box);
                // From millimetres to the view's pixels, so that the match is scrolled into sight.
                // The small gap before the paper is left out; the margins of 50 and 100 pixels
                // take it up.
                const QPointF c = items[size_t(i)].box.center() * view_->dotsPerMm();
                scroll_->ensureVisible(int(c.x()), int(c.y()), 50, 100);
                return true;
            }
        }
    }
    // Forgets the match, so the next search starts from the page shown.
    matchItem_ = -1;
    return false;
}

bool ReportPreview::exportAs(ExportFormat format)
{
    if (!waitUntilLaidOut())
        return false;
    const QString suggested = QDir::home().filePath(report_.exportBaseName() + QLatin1Char('.') + exportSuffix(format));
    QString path = PreviewHooks::current().saveFileName(this, suggested, exportFilterText(format));
    if (path.isEmpty())
        return false;
    // "pedido" becomes "pedido.pdf", while "pedido.PDF" stays as typed.
    if (!path.endsWith(QLatin1Char('.') + exportSuffix(format), Qt::CaseInsensitive))
        path += QLatin1Char('.') + exportSuffix(format);
    QProgressDialog progress(QStringLiteral("Exportando o relatório..."), QStringLiteral("Cancelar"), 0, pageCount(),
                             this);
    progress.setWindowModality(Qt::WindowModal);
    // An export expected to take less than half a second shows no progress window.
    progress.setMinimumDuration(500);
    CancelsWhenRejected(progress);
    try {
        const bool done = exportDocument(format, *doc_, path, report_.exportSettings(), [&](int n, int total) {
            progress.setMaximum(total);
            // For a modal progress dialog this also handles pending events, so a click on its
            // button is seen by wasCanceled() right after; returning false tells the export to
            // stop.
            progress.setValue(n);
            return !progress.wasCanceled();
        });
        progress.reset();
        return done;
    } catch (const ReportError& e) {
        // Takes the progress window down before the message comes up.
        progress.reset();
        PreviewHooks::current().showError(this, e.message());
        return false;
    }
}

void ReportPreview::printReport()
{
    if (!waitUntilLaidOut() || pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Puts the origin at the paper's corner rather than inside the printer's margins, which is
    // where the items' millimetres count from.
    printer.setFullPage(true);
    printer.setDocName(report_.name());
    printer.setPageSize(QPageSize(doc_->pages.front().size, QPageSize::Millimeter));
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog counts from 1 and reports 0 when no range was chosen: pages 3 to 5 become indexes
    // 2 to 4, and 0 to 0 becomes the whole report.
    int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    int to = printer.toPage() > 0 ? printer.toPage() - 1 : pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&printer)) {
        PreviewHooks::current().showError(this, QStringLiteral("Não foi possível iniciar a impressão."));
        return;
    }
    // Dots per millimetre at the printer's resolution: 600 dpi gives about 23.6.
    PagePainter pages(painter, printer.resolution() / 25.4);
    for (int i = from; i <= to && i < pageCount(); ++i) {
        if (i > from) {
            // The size has to be set before newPage(), since it applies to the page begun there;
            // pages of one report may differ in size.
            printer.setPageSize(QPageSize(doc_->pages[size_t(i)].size, QPageSize::Millimeter));
            printer.newPage();
        }
        pages.paint(*doc_, i);
    }
    painter.end();
}

void ReportPreview::pageSetup()
{
    if (!waitUntilLaidOut() || pageCount() == 0)
        return;
    QPrinter printer;
    const QSizeF size = doc_->pages[size_t(std::max(currentPage(), 0))].size;
    printer.setPageSize(QPageSize(size, QPageSize::Millimeter));
    printer.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Offers the margins chosen last time in this preview again.
    if (setup_)
        printer.setPageMargins(setup_->margins, QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPageLayout layout = printer.pageLayout();
    // The full rectangle has the orientation applied, so A4 in landscape comes out as 297 by 210.
    PageSetup chosen{layout.fullRect(QPageLayout::Millimeter).size(), layout.margins(QPageLayout::Millimeter)};
    if (report_.laysOutInBackground()) {
        setup_ = chosen;
        matchItem_ = -1;
        // The view must have the new empty document before follow() starts to fill it. A fault in
        // this run comes out in layoutOver(), which shows it and closes the preview.
        doc_ = std::make_unique<RenderedDocument>();
        view_->setDocument(doc_.get());
        follow(std::make_unique<BackgroundLayout>(report_, chosen));
        showPage(0);
        return;
    }
    try {
        // Prepared aside first: if it throws, the old pages, the old setup and the last match all
        // stay as they were.
        auto fresh = std::make_unique<RenderedDocument>(report_.prepare(chosen));
        setup_ = chosen;
        doc_ = std::move(fresh);
        view_->setDocument(doc_.get());
        // The match is an index into the old pages and means nothing in the new ones.
        matchItem_ = -1;
        showPage(0);
    } catch (const ReportError& e) {
        PreviewHooks::current().showError(this, e.message());
    }
}

} // namespace exq::report
