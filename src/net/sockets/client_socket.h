#pragma once
// ClientSocket: the connecting socket of the HTTP client over sockets, with send and
// receive time-outs, made from ClientSocketOptions. One caller owns it; Close (and the
// destructor) may also run on another thread to stop the owner's work, so the socket
// is made and closed under a lock. Failures are answered by result and kept as the
// last WinSock code; nothing here throws but std::bad_alloc.

#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/threads/critical_section.h"
#include "foundation/time/date_time.h"
#include "net/sockets/socket_address.h"

inline constexpr int kInvalidSocket = -1;

enum class DualStack { Off, Wanted };

// A socket for the family (AF_INET6 instead when dual stack is wanted and IPv6 is
// usable, then reaching IPv4-mapped addresses too), with SO_SNDTIMEO and SO_RCVTIMEO set
// to a positive time-out in whole milliseconds. kInvalidSocket on failure, with errno
// set (EAFNOSUPPORT when the family has no provider).
[[nodiscard]] int CreateSocket(int family, TimeInterval timeout, int type, int protocol,
                               DualStack dualStack);

class ClientSocket;

class ClientSocketOptions {
public:
    enum class Creation { OnFirstUse, AtConstruction };

    ClientSocketOptions& SetFamily(int family);
    // Microseconds; 0 or less leaves the system's time-outs.
    ClientSocketOptions& SetTimeout(TimeInterval timeout);
    ClientSocketOptions& SetTypeAndProtocol(int type, int protocol);
    ClientSocketOptions& SetDualStack(DualStack dualStack);
    ClientSocketOptions& SetCreation(Creation creation);

    [[nodiscard]] std::unique_ptr<ClientSocket> Build() const;

private:
    friend class ClientSocket;
    int family_ = AF_INET;
    TimeInterval timeout_ = 30'000'000;
    int type_ = SOCK_STREAM;
    int protocol_ = IPPROTO_TCP;
    DualStack dualStack_ = DualStack::Wanted;
    Creation creation_ = Creation::OnFirstUse;
};

class ClientSocket {
public:
    explicit ClientSocket(const ClientSocketOptions& options);
    ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // Makes a socket for the family unless one exists that serves it (the same family,
    // or dual stack); answers whether a socket exists.
    [[nodiscard]] bool EnsureSocket(int family);
    // Connects, making a socket for the address's family when there is none. A failure
    // keeps its code, closes the socket and answers false.
    [[nodiscard]] bool Connect(const SocketAddress& address);
    bool IsConnected() const;
    // Shuts both directions down and closes; keeps the close's own code (0 on success).
    void Close();

    int Handle() const;
    std::uint32_t LastError() const;
    int Family() const;
    bool IsDualStackActive() const;
    const SocketAddress& LastAddress() const { return lastAddress_; }

private:
    void CloseLocked();

    mutable CriticalSection lock_;
    int family_;
    TimeInterval timeout_;
    int type_;
    int protocol_;
    DualStack dualStackWanted_;
    bool dualStackActive_ = false;
    SocketAddress lastAddress_;
    std::uint32_t lastError_;
    int socket_ = kInvalidSocket;
    bool connected_ = false;
};
