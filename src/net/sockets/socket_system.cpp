/*
 * Starts the process's socket session once and answers questions about its address families. The
 * queries reach the session through StartedSession, whose null result they turn into false or 0.
 * FamilyHasProvider is derived from CountProtocols, so both follow the same family and protocol
 * rules.
 */
#include "net/sockets/socket_system.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>

#include "foundation/system/winsock_session.h"

namespace {

// The session when started; otherwise the ignoring hook is told why the query fails.
const WinSockSession* StartedSession() {
    const WinSockSession& session = GetWinSockSession();
    if (session.IsStarted()) return &session;
    static_cast<void>(IgnoreMessageReturnFalse("Socket system was not initialized properly!"));
    return nullptr;
}

}  // namespace

void StartSockets() {
    static std::once_flag started;
    // Callers that arrive during the first start wait here until it ends, so none returns with the
    // session half started.
    std::call_once(started, [] {
        // One attempt, no waiting; the answer is read back through IsStarted.
        static_cast<void>(GetWinSockSession().Start(1, 0, &IgnoreMessageReturnFalse));
    });
}

bool IsIPv6Usable() {
    const WinSockSession* session = StartedSession();
    return session != nullptr && session->AreBothStacksUsable();
}

std::int32_t CountProtocols(int family, int protocol, int socketType) {
    const WinSockSession* session = StartedSession();
    if (session == nullptr) return 0;
    // SOCK_RAW overrides the protocol: AF_INET with IPPROTO_TCP and SOCK_RAW gives GetIPv4Count,
    // not the TCP count.
    bool anyProtocol = protocol <= 0 || socketType == SOCK_RAW;
    if (family == AF_INET) {
        if (anyProtocol) return session->GetIPv4Count();
        if (protocol == IPPROTO_TCP) return session->GetIPv4TCPCount();
        if (protocol == IPPROTO_UDP) return session->GetIPv4UDPCount();
        return 0;
    }
    if (family == AF_INET6) {
        if (anyProtocol) return session->GetIPv6Count();
        if (protocol == IPPROTO_TCP) return session->GetIPv6TCPCount();
        if (protocol == IPPROTO_UDP) return session->GetIPv6UDPCount();
        return 0;
    }
    return 0;
}

bool FamilyHasProvider(int family, int protocol, int socketType) {
    return CountProtocols(family, protocol, socketType) > 0;
}
