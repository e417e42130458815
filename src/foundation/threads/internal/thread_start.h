#pragma once
// The one place where worker threads are started, so that tests can make a start
// fail. A starter runs entry(argument) on a detached thread of its own, or throws
// std::system_error with the errno of the failed start. The system's starter hands the
// entry to a parked thread when one waits: a thread that finished its entry waits a
// while for another before it ends, since starting a thread costs more than the work of
// a short job (a download of a few KiB). What the entry leaves in the thread's
// thread_local variables may so meet the next entry.

#include <cstddef>

using ThreadEntry = void (*)(void* argument);
using ThreadStarter = void (*)(ThreadEntry entry, void* argument);

void StartDetachedThread(ThreadEntry entry, void* argument);

// Replaces the starter (null restores the system's); returns the previous one.
ThreadStarter SetThreadStarter(ThreadStarter starter);

// How many threads of the system's starter wait for an entry now.
std::size_t CountParkedThreads();
