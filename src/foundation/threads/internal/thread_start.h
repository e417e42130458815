#pragma once
// The one place where worker threads are started, so that tests can make a start
// fail. A starter runs entry(argument) on a new detached thread, or throws
// std::system_error with the errno of the failed start.

using ThreadEntry = void (*)(void* argument);
using ThreadStarter = void (*)(ThreadEntry entry, void* argument);

void StartDetachedThread(ThreadEntry entry, void* argument);

// Replaces the starter (null restores the system's); returns the previous one.
ThreadStarter SetThreadStarter(ThreadStarter starter);
