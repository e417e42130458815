#pragma once
// SigpipeGuard: while it lives, a write on a connection the peer has closed fails with
// EPIPE instead of raising SIGPIPE in this thread (OpenSSL writes to its socket without
// MSG_NOSIGNAL). It blocks SIGPIPE for the calling thread and, when it ends, takes any
// SIGPIPE that became pending meanwhile and restores the thread's signal mask. One
// thread; nothing here throws.

#include <signal.h>

class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t previous_;
    bool wasPending_ = false;
};
