#include "platform/app/ThreadPriority.h"

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace exq {

namespace {

#ifdef __linux__
// The nice value of thread `tid`; 0 when it cannot be read.
int niceOf(pid_t tid)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(tid));
    return errno == 0 ? nice : 0;
}

pid_t thisThread()
{
    return pid_t(::syscall(SYS_gettid));
}
#endif

} // namespace

void lowerThisThreadsPriority()
{
#ifdef __linux__
    // The main thread's id is the process's.
    const int wanted = std::min(19, niceOf(::getpid()) + kBackgroundNiceStep);
    const pid_t tid = thisThread();
    if (niceOf(tid) < wanted)
        (void)setpriority(PRIO_PROCESS, id_t(tid), wanted); // raising it is never refused
#endif
}

int thisThreadsNice()
{
#ifdef __linux__
    return niceOf(thisThread());
#else
    return 0;
#endif
}

int mainThreadsNice()
{
#ifdef __linux__
    return niceOf(::getpid());
#else
    return 0;
#endif
}

} // namespace exq
