#pragma once
// Ctrl-C as a Cancel button: while an object lives, SIGINT no longer ends the process
// but sets the given interruptor's stop flag (from the signal handler, lock-free) and
// is remembered for WasPressed. The previous handling comes back when the object ends.
// One object at a time, made and ended on one thread; the interruptor must outlive it.

#include "tool/progress/thread_interruptor.h"

class ScopedInterruptKey {
public:
    explicit ScopedInterruptKey(ThreadInterruptor& target);
    ~ScopedInterruptKey();
    ScopedInterruptKey(const ScopedInterruptKey&) = delete;
    ScopedInterruptKey& operator=(const ScopedInterruptKey&) = delete;

    [[nodiscard]] bool WasPressed() const;
};
