#pragma once
// The process-wide record of the socket system: whether it was started and which
// providers exist per address family. Linux sockets need no start-up, so Start always
// succeeds at once and the retry arguments are never used; the providers are found by
// opening a socket of each kind. Started by the main thread before workers run, read
// freely afterwards.

#include <cstdint>
#include <string_view>

class WinSockSession {
public:
    // Asked before each wait between attempts; true abandons the start.
    using AbandonCallback = bool (*)(std::string_view message);

    // Answers whether the socket system is started.
    bool Start(std::uint32_t retries, std::uint32_t waitMilliseconds, AbandonCallback callback);

    bool IsStarted() const { return started_; }
    std::int32_t GetIPv4Count() const { return ipv4_; }
    std::int32_t GetIPv4TCPCount() const { return ipv4TCP_; }
    std::int32_t GetIPv4UDPCount() const { return ipv4UDP_; }
    std::int32_t GetIPv6Count() const { return ipv6_; }
    std::int32_t GetIPv6TCPCount() const { return ipv6TCP_; }
    std::int32_t GetIPv6UDPCount() const { return ipv6UDP_; }
    // Both an IPv4 and an IPv6 provider exist.
    bool AreBothStacksUsable() const { return bothUsable_; }

private:
    bool started_ = false;
    std::int32_t ipv4_ = 0, ipv4TCP_ = 0, ipv4UDP_ = 0;
    std::int32_t ipv6_ = 0, ipv6TCP_ = 0, ipv6UDP_ = 0;
    bool bothUsable_ = false;
};

WinSockSession& GetWinSockSession();

// A callback that never abandons.
bool IgnoreMessageReturnFalse(std::string_view message);
