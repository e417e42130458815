/*
 * Routes SIGINT to one interruptor through file-level atomics, because a signal handler receives
 * no pointer to an object.
 */
#include "tool/progress/interrupt_key.h"

#include <signal.h>

#include <atomic>

namespace {

std::atomic<bool> pressed{false};
std::atomic<ThreadInterruptor*> target{nullptr};
struct sigaction previous {};

void OnInterrupt(int /*signal*/) {
    pressed.store(true);
    if (ThreadInterruptor* interruptor = target.load()) interruptor->RequestStop();
}

}  // namespace

ScopedInterruptKey::ScopedInterruptKey(ThreadInterruptor& interruptor) {
    // Flag and target are set before the handler is installed, so the first signal already finds
    // both.
    pressed.store(false);
    target.store(&interruptor);
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Interrupted waits are restarted: the display polls the flag on its own.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous);
}

ScopedInterruptKey::~ScopedInterruptKey() {
    // The old handling returns first; a signal arriving from here on no longer needs the target.
    sigaction(SIGINT, &previous, nullptr);
    target.store(nullptr);
}

bool ScopedInterruptKey::WasPressed() const { return pressed.load(); }
