#pragma once

#include "platform/report/Layout.h"
#include "platform/report/RenderedDocument.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QThread;
class QWidget;

namespace exq::report {

class Report;
struct LayoutJob;

// Lays a report out on a thread of its own, so that the window's thread stays free to paint
// and to take a "Cancelar" while a report of thousands of pages is made. The pages come back
// as they are finished: `pagesReady` says some wait in takePages(); `ended` says the layout is
// over (every page handed over, or failed with `error()`, or stopped). Only reports whose rows
// are all in memory go this way (Report::laysOutInBackground): the thread reads no connection.
// While it runs, the report and its datasets belong to the layout: nothing else may read them
// until `ended` (or the destructor, which stops the layout and waits for its thread).
class BackgroundLayout : public QObject {
    Q_OBJECT
public:
    // Starts at once; the clock of [Date] and [Time] is read here, on the asking thread.
    BackgroundLayout(const Report& report, std::optional<PageSetup> setup, QObject* parent = nullptr);
    ~BackgroundLayout() override;
    BackgroundLayout(const BackgroundLayout&) = delete;
    BackgroundLayout& operator=(const BackgroundLayout&) = delete;

    // Stops the layout at its next page, and the report's readings still going (the layout may
    // be waiting for their rows); `ended` follows, without error.
    void stop();
    bool stopped() const;
    // The layout's thread is over (pages may still wait in takePages).
    bool finished() const { return finished_; }
    // The layout failed (a fault in the template or the data): its message for the user.
    bool failed() const;
    QString error() const;
    // Pages finished so far, the ones taken included.
    int pagesLaidOut() const;
    // Appends the pages finished since the last call to `document`, in order; the first call
    // also gives it the template its items' styles point into.
    void takePages(RenderedDocument& document);

Q_SIGNALS:
    void pagesReady();
    void ended();

protected:
    bool event(QEvent* event) override;

private:
    std::shared_ptr<LayoutJob> job_;
    const Report& report_;
    std::unique_ptr<QThread> thread_;
    bool finished_ = false;
};

// Waits with the window's thread free until the layout has a first page or has ended: false
// when it failed or the user stopped it. For a while nothing shows (a quick report shows no
// flash; the user's input waits meanwhile); then a modal progress line with "Cancelar".
bool waitForFirstPage(BackgroundLayout& layout, QWidget* parent);

} // namespace exq::report
