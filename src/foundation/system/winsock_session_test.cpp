/*
 * Checks that starting a session succeeds at once and that its counts agree with sockets the test
 * opens itself, so the result holds on machines with or without IPv6.
 */
#include "foundation/system/winsock_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool CanOpen(int family, int type) {
    int probe = ::socket(family, type, 0);
    if (probe < 0) return false;
    ::close(probe);
    return true;
}

bool AbandonAtOnce(std::string_view) { return true; }

TEST(WinSockSessionTest, StartsAtOnceAndCountsTheProviders) {
    // A session of its own starts out unstarted, whatever has been done to the process-wide one.
    WinSockSession session;
    EXPECT_FALSE(session.IsStarted());
    // Nothing can fail here, so a callback that would abandon is never asked.
    EXPECT_TRUE(session.Start(2, 1000, &AbandonAtOnce));
    EXPECT_TRUE(session.IsStarted());
    EXPECT_EQ(session.GetIPv4TCPCount(), CanOpen(AF_INET, SOCK_STREAM) ? 1 : 0);
    EXPECT_EQ(session.GetIPv4UDPCount(), CanOpen(AF_INET, SOCK_DGRAM) ? 1 : 0);
    EXPECT_EQ(session.GetIPv6TCPCount(), CanOpen(AF_INET6, SOCK_STREAM) ? 1 : 0);
    EXPECT_EQ(session.GetIPv4Count(), session.GetIPv4TCPCount() + session.GetIPv4UDPCount());
    EXPECT_EQ(session.GetIPv6Count(), session.GetIPv6TCPCount() + session.GetIPv6UDPCount());
    // The Windows level check inside Start holds at 10.0, so the counts alone decide.
    EXPECT_EQ(session.AreBothStacksUsable(),
              session.GetIPv4Count() > 0 && session.GetIPv6Count() > 0);
    EXPECT_FALSE(IgnoreMessageReturnFalse("anything"));
    EXPECT_EQ(&GetWinSockSession(), &GetWinSockSession());
}

}  // namespace
