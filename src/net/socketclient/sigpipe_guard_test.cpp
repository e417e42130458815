/*
 * Writes to a closed peer under the guard and checks that the thread is left with neither a
 * pending SIGPIPE nor a blocked one.
 */
#include "net/socketclient/sigpipe_guard.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool SigpipePending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

TEST(SigpipeGuardTest, AWriteToAClosedPeerFailsInsteadOfEndingTheProcess) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    close(pair[1]);
    {
        // Without it, the default action of SIGPIPE would end the test process at the write.
        SigpipeGuard guard;
        // write(), as OpenSSL's socket layer uses it, without MSG_NOSIGNAL.
        EXPECT_EQ(write(pair[0], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
    }
    EXPECT_FALSE(SigpipePending());
    sigset_t blocked;
    // A null set changes nothing and only reads the current mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_EQ(sigismember(&blocked, SIGPIPE), 0);
    close(pair[0]);
}

}  // namespace
