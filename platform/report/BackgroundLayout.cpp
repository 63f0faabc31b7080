#include "platform/report/BackgroundLayout.h"
#include "platform/report/ProgressLine.h"

#include "platform/app/ThreadPriority.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace exq::report {

// What the layout's thread and the asking thread share.
//
// The asking thread (the window's) never lets go of memory the layout's thread allocated while
// the layout runs: doing so takes the lock of that thread's allocator arena, which the layout's
// thread holds whenever it allocates, and the layout's thread runs at a lower priority: preempted
// with that lock held on a busy machine, it would keep the window's thread waiting as long as it
// waits for a processor (145 ms was seen at a million rows). So the pages are moved out of
// `pending`, which keeps its memory for the next pages, and the event announcing them is made on
// the asking thread, which deletes it once delivered.
struct LayoutJob {
    ~LayoutJob() { delete announcement; }
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false}; // the layout's thread has nothing more to read
    std::atomic<int> laidOut{0};
    std::mutex mutex; // guards what follows
    std::shared_ptr<const ReportTemplate> source;
    bool sourceTaken = false;
    std::vector<RenderedPage> pending;
    bool announced = false;         // a pagesReady is on its way and pending not yet taken
    QEvent* announcement = nullptr; // the next one, made on the asking thread
    bool failed = false;
    QString error;
};

namespace {

// The event the layout's thread posts to say that pages wait (delivered as pagesReady).
QEvent::Type announcementType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Thrown from the sink to end the layout where it stands.
struct LayoutStopped {};

// How long a layout goes on without a first page before its progress line shows.
constexpr int kBeforeTheLineMs = 300;

// Hands each finished page over to the asking thread, announcing a batch once.
class HandOver : public PageSink {
public:
    HandOver(LayoutJob& job, BackgroundLayout* receiver) : job_(job), receiver_(receiver) {}
    void begin(std::shared_ptr<const ReportTemplate> source) override
    {
        const std::lock_guard lock(job_.mutex);
        job_.source = std::move(source);
    }
    void add(RenderedPage page) override
    {
        if (job_.stop)
            throw LayoutStopped();
        QEvent* announce = nullptr;
        {
            const std::lock_guard lock(job_.mutex);
            job_.pending.push_back(std::move(page));
            if (!job_.announced)
                announce = std::exchange(job_.announcement, nullptr);
            job_.announced = true;
        }
        ++job_.laidOut;
        // Delivered on the receiver's thread; dropped with the receiver if it goes first.
        if (announce)
            QCoreApplication::postEvent(receiver_, announce);
    }

private:
    LayoutJob& job_;
    BackgroundLayout* receiver_;
};

} // namespace

BackgroundLayout::BackgroundLayout(const Report& report, std::optional<PageSetup> setup, QObject* parent)
    : QObject(parent), job_(std::make_shared<LayoutJob>()), report_(report)
{
    const QDateTime now = Report::now();
    job_->announcement = new QEvent(announcementType());
    std::shared_ptr<LayoutJob> job = job_;
    thread_.reset(QThread::create([job, &report, setup, now, this] {
        // The window's thread comes first when the processors are short.
        lowerThisThreadsPriority();
        HandOver pages(*job, this);
        QString error;
        bool failed = false;
        try {
            report.layOut(pages, setup, now);
        } catch (const LayoutStopped&) {
        } catch (const ReportError& e) {
            failed = true;
            error = e.message();
        } catch (const std::exception& e) {
            failed = true;
            error = QString::fromUtf8(e.what());
        }
        if (failed && !job->stop) {
            const std::lock_guard lock(job->mutex);
            job->failed = true;
            job->error = error;
        }
        job->done = true;
    }));
    thread_->setObjectName(QStringLiteral("exq_report_layout"));
    connect(thread_.get(), &QThread::finished, this, [this] {
        finished_ = true;
        emit ended();
    });
    thread_->start();
}

BackgroundLayout::~BackgroundLayout()
{
    stop();
    thread_->wait();
}

void BackgroundLayout::stop()
{
    job_->stop = true;
    // A layout waiting for rows still being read would wait for them: their reading stops too.
    if (!job_->done)
        report_.stopReading();
}

bool BackgroundLayout::stopped() const
{
    return job_->stop;
}

bool BackgroundLayout::failed() const
{
    const std::lock_guard lock(job_->mutex);
    return job_->failed;
}

QString BackgroundLayout::error() const
{
    const std::lock_guard lock(job_->mutex);
    return job_->error;
}

int BackgroundLayout::pagesLaidOut() const
{
    return job_->laidOut;
}

bool BackgroundLayout::event(QEvent* event)
{
    if (event->type() != announcementType())
        return QObject::event(event);
    emit pagesReady();
    return true;
}

void BackgroundLayout::takePages(RenderedDocument& document)
{
    // The moved-from pages own nothing; the list keeps its memory (see LayoutJob).
    const std::lock_guard lock(job_->mutex);
    std::vector<RenderedPage>& pending = job_->pending;
    std::move(pending.begin(), pending.end(), std::back_inserter(document.pages));
    pending.clear();
    job_->announced = false;
    if (!job_->announcement)
        job_->announcement = new QEvent(announcementType());
    if (!job_->sourceTaken && job_->source) {
        document.source = job_->source;
        job_->sourceTaken = true;
    }
}

bool waitForFirstPage(BackgroundLayout& layout, QWidget* parent)
{
    const auto ready = [&layout] { return layout.finished() || layout.pagesLaidOut() > 0; };
    QEventLoop loop;
    QObject::connect(&layout, &BackgroundLayout::pagesReady, &loop, &QEventLoop::quit);
    QObject::connect(&layout, &BackgroundLayout::ended, &loop, &QEventLoop::quit);
    if (!ready()) {
        QTimer::singleShot(kBeforeTheLineMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!ready()) {
        QProgressDialog line(QStringLiteral("Preparando o relatório..."), QStringLiteral("Cancelar"), 0, 0, parent);
        line.setObjectName(QStringLiteral("prgPreparoDoRelatorio"));
        line.setWindowTitle(QStringLiteral("Aguarde"));
        line.setWindowModality(Qt::ApplicationModal);
        line.setAutoClose(false);
        line.setAutoReset(false);
        line.setMinimumDuration(0);
        QObject::connect(&line, &QProgressDialog::canceled, &loop, [&] {
            layout.stop();
            loop.quit();
        });
        CancelsWhenRejected(line);
        line.show();
        while (!ready() && !layout.stopped())
            loop.exec();
        line.hide();
    }
    return !layout.stopped() && !layout.failed();
}

} // namespace exq::report
