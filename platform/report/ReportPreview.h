#pragma once

#include "platform/report/Export.h"
#include "platform/report/Layout.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace exq::report {

class BackgroundLayout;
class Report;
class PageView;

// How the preview asks for a file name and shows a fault. The application routes these
// through its dialog service; the defaults are Qt's own dialogs.
struct PreviewHooks {
    // Returns the chosen path, or empty when the user gave up.
    std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)> saveFileName;
    std::function<void(QWidget* parent, const QString& message)> showError;
    static PreviewHooks& current();
};

// The modal preview of a prepared report: pages through, zooms, finds text, sets up the page,
// prints and exports. It shows the report; it never edits it.
//
// A report laid out in the background shows its pages as they come, the page count growing; a
// line with "Cancelar" stands until the last page is in, and cancelling stops the layout and
// closes the preview, as closing it does. Printing, exporting and page set-up wait for the
// whole report (their buttons are off meanwhile; called all the same, they wait for it).
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // Prepares the report on this thread first.
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);
    // Shows the pages of `layout` (of this report) as they come.
    ReportPreview(Report& report, std::unique_ptr<BackgroundLayout> layout, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Every page is in (a layout in the background has ended well).
    bool laidOut() const { return laidOut_; }
    // Waits with the window's thread free until every page is in: false when the layout failed
    // or was stopped (the preview is closing then).
    bool waitUntilLaidOut();
    // The pages shown so far.
    const RenderedDocument& document() const { return *doc_; }

    void done(int result) override;

    int pageCount() const;
    int currentPage() const; // 0-based
    void showPage(int index);
    void setZoom(double factor);
    double zoom() const;
    // Finds the next text holding `text` (any case) from the current match on; false when
    // there is none more.
    bool findNext(const QString& text);
    bool exportAs(ExportFormat format);
    void printReport();
    void pageSetup();

Q_SIGNALS:
    // The last page is in (or the layout failed or was stopped).
    void layoutEnded();

private:
    void build();
    void updateNavigation();
    void applyZoomChoice(int index);
    void follow(std::unique_ptr<BackgroundLayout> layout);
    void takePages();
    void showCount();
    void layoutOver();
    void enableWholeReportActions(bool enabled);

    Report& report_;
    std::unique_ptr<RenderedDocument> doc_;
    std::optional<PageSetup> setup_;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QSpinBox* pageSpin_ = nullptr;
    QLabel* pageTotal_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    int matchPage_ = 0;
    int matchItem_ = -1;
    std::unique_ptr<BackgroundLayout> layout_;
    bool laidOut_ = true;
    bool layoutOver_ = true;
    QWidget* layoutLine_ = nullptr;
    QLabel* layoutText_ = nullptr;
    QList<QWidget*> wholeReportButtons_;
    QList<QAction*> wholeReportActions_;
    QTimer countTimer_;
};

} // namespace exq::report
