/*
 * Finds out which IPv4 and IPv6 socket types the system offers by opening and closing one of each,
 * and keeps the counts in a session object. Start must run before the counts mean anything; until
 * then they are 0.
 */
#include "foundation/system/winsock_session.h"

#include <sys/socket.h>
#include <unistd.h>

#include "foundation/system/windows_version.h"

namespace {

std::int32_t ProviderCount(int family, int type) {
    int probe = ::socket(family, type | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    ::close(probe);
    return 1;
}

}  // namespace

bool WinSockSession::Start(std::uint32_t, std::uint32_t, AbandonCallback) {
    ipv4TCP_ = ProviderCount(AF_INET, SOCK_STREAM);
    ipv4UDP_ = ProviderCount(AF_INET, SOCK_DGRAM);
    ipv6TCP_ = ProviderCount(AF_INET6, SOCK_STREAM);
    ipv6UDP_ = ProviderCount(AF_INET6, SOCK_DGRAM);
    ipv4_ = ipv4TCP_ + ipv4UDP_;
    ipv6_ = ipv6TCP_ + ipv6UDP_;
    // The family counts run from 0 to 2, so one usable type in each family is enough here.
    bothUsable_ = ipv4_ > 0 && ipv6_ > 0 && IsWindowsVistaOrLater();
    started_ = true;
    return true;
}

WinSockSession& GetWinSockSession() {
    static WinSockSession session;
    return session;
}

bool IgnoreMessageReturnFalse(std::string_view) { return false; }
