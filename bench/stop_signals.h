#pragma once
// The stop of a benchmark server: the script ends it with SIGTERM (or the user with
// SIGINT). Made before any server thread starts, it blocks both signals, which the
// threads then inherit, so that only Wait sees them; Wait returns once one arrives.
// Main thread.

#include <signal.h>

class StopSignals {
public:
    StopSignals() {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGTERM);
        sigaddset(&signals_, SIGINT);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    void Wait() const {
        int signal = 0;
        sigwait(&signals_, &signal);
    }

private:
    sigset_t signals_{};
};
