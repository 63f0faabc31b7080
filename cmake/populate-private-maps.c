/* Preloaded into the compiler (CMakeLists.txt, EXQ_POPULATE_PCH): a private, writable mapping of
 * a file is filled at once (MAP_POPULATE) instead of page by page.
 *
 * GCC maps the precompiled header (about 140 MB) privately and writable, reads its pages and then
 * writes to many of them. Each first write to a page already read is a copy-on-write fault that
 * also flushes the page's old entry from the TLB; on a virtual machine that flush is costly, and
 * loading the header spent about two CPU seconds in the kernel and more in user time on every
 * translation unit. Populating the writable mapping copies every page in one call, before any
 * entry exists, so no fault needs a flush. The compiler's output does not change.
 *
 * Only the compiler's own calls pass through here: the dynamic loader maps libraries without
 * this function, and nothing else of the compile maps a file privately and writable. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

typedef void* (*MmapFunction)(void*, size_t, int, int, int, off_t);

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static MmapFunction next;
    if (!next)
        next = (MmapFunction)dlsym(RTLD_NEXT, "mmap");
    if (fd >= 0 && !(flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE) && (protection & PROT_WRITE))
        flags |= MAP_POPULATE;
    return next(address, length, protection, flags, fd, offset);
}

/* The same call under its large-file name, which is what a program built with 64-bit offsets
 * links against on some systems. */
void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset)
    __attribute__((alias("mmap")));
