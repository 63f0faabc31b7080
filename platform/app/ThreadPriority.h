#pragma once

namespace exq {

// How much lower than the program's main thread a background thread runs: its nice value is the
// main thread's plus this (at most 19).
inline constexpr int kBackgroundNiceStep = 10;

// Gives the calling thread a lower scheduling weight than the window's thread, so that when the
// processors are short (a loaded machine, or a year's report keeping its reader and its layout
// busy at once) the window's thread runs first and its turns stay short. For threads that only
// prepare what the window shows next: a report's reading, its layout, the freeing of its pages, a
// list's count and a screen's reader.
// On Linux the nice value belongs to the thread and an unprivileged program may raise it (and so
// lower the priority) of its own threads; QThread's priorities do nothing under the normal
// scheduler. Calling it again on the same thread changes nothing. Elsewhere it does nothing.
void lowerThisThreadsPriority();

// The calling thread's nice value (0 where threads have none of their own).
int thisThreadsNice();

// The nice value of the program's main thread (0 where threads have none of their own).
int mainThreadsNice();

} // namespace exq
