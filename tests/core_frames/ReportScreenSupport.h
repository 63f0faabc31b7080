#pragma once

#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace exq::test {

// While it lives, closes every report preview as soon as it is up with all its pages (a report
// laid out in the background opens before its last page), after handing it to `aoAbrir`;
// counts the previews and keeps the page count of the last one. A preview that should not open
// is then seen instead of waiting for a user.
class FechaPrevias {
public:
    explicit FechaPrevias(std::function<void(exq::report::ReportPreview&)> aoAbrir = {}) : aoAbrir_(std::move(aoAbrir))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* previa = qobject_cast<exq::report::ReportPreview*>(w);
                    previa && previa->isVisible() && previa->laidOut()) {
                    ++abertas;
                    paginas = previa->pageCount();
                    if (aoAbrir_)
                        aoAbrir_(*previa);
                    previa->reject();
                }
        });
        timer_.start();
    }

    int abertas = 0;
    int paginas = -1;

private:
    std::function<void(exq::report::ReportPreview&)> aoAbrir_;
    QTimer timer_;
};

} // namespace exq::test
