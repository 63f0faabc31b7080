#pragma once

#include "platform/report/Export.h"
#include "platform/report/Layout.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace exq::report {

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
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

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

private:
    void build();
    void updateNavigation();
    void applyZoomChoice(int index);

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
};

} // namespace exq::report
