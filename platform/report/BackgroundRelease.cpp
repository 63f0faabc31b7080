/*
 * Keeps a pool of one thread, built on first use, so handed-over objects are freed one after
 * another.
 */
#include "platform/report/BackgroundRelease.h"

namespace exq::report {

namespace {

struct ReleasePool : QThreadPool {
    ReleasePool()
    {
        setObjectName(QStringLiteral("exq_report_release"));
        setMaxThreadCount(1);
    }
};

} // namespace

Q_GLOBAL_STATIC(ReleasePool, thePool)

QThreadPool& releasePool()
{
    return *thePool();
}

} // namespace exq::report
