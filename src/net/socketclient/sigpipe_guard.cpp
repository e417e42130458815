/*
 * Notes whether SIGPIPE was pending before the guard began, so that the destructor takes only a
 * signal raised since.
 */
#include "net/socketclient/sigpipe_guard.h"

#include <pthread.h>

#include <ctime>

namespace {

sigset_t OnlySigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

}  // namespace

SigpipeGuard::SigpipeGuard() {
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    const sigset_t block = OnlySigpipe();
    pthread_sigmask(SIG_BLOCK, &block, &previous_);
}

SigpipeGuard::~SigpipeGuard() {
    if (!wasPending_) {
        const sigset_t only = OnlySigpipe();
        const timespec none{0, 0};
        // A zero time-out polls without waiting. This must precede the restored mask, since
        // unblocking would deliver a pending signal.
        while (sigtimedwait(&only, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
