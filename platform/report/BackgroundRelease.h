#pragma once

#include "platform/app/ThreadPriority.h"

#include <QThreadPool>
#include <memory>

namespace exq::report {

// The thread that lets go of what releaseInBackground hands it. Not the global pool: Qt's raster
// painting splits large fills over the global pool and the window's thread waits for them, so a
// release taking one of its threads for a second would leave the painting fewer.
QThreadPool& releasePool();

// Lets go of what `held` owns on a thread of its own: the rows and pages of a long report (a
// year's: hundreds of thousands of values) take long enough to free that the window's thread
// would stop for them. Only for what no other thread touches and that holds nothing of the
// window's thread (no widget, no pixmap, no open statement).
template <typename T> void releaseInBackground(std::unique_ptr<T> held)
{
    if (!held)
        return;
    releasePool().start([shared = std::shared_ptr<T>(std::move(held))]() mutable {
        lowerThisThreadsPriority(); // the window's thread comes first when the processors are short
        shared.reset();
    });
}

} // namespace exq::report
