#pragma once

#include <QThreadPool>
#include <memory>

namespace exq::report {

// Lets go of what `held` owns on a thread of the pool: the rows and pages of a long report (a
// year's: hundreds of thousands of values) take long enough to free that the window's thread
// would stop for them. Only for what no other thread touches and that holds nothing of the
// window's thread (no widget, no pixmap, no open statement).
template <typename T> void releaseInBackground(std::unique_ptr<T> held)
{
    if (!held)
        return;
    QThreadPool::globalInstance()->start([shared = std::shared_ptr<T>(std::move(held))]() mutable { shared.reset(); });
}

} // namespace exq::report
