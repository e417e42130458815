/*
 * Creates sockets with their time-outs and manages one of them as a client connection.
 * ClientSocketOptions gathers the settings, and ClientSocket copies them and creates its socket at
 * construction or on demand. EnsureSocket keeps or replaces the descriptor, Connect uses it, and
 * CloseLocked resets the state they share. That state is guarded by lock_, but the connect call
 * runs outside it, so another thread can close the socket during a long connect.
 */
#include "net/sockets/client_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/platform/windows_error_codes.h"
#include "net/sockets/socket_error.h"
#include "net/sockets/socket_system.h"

namespace {

bool SetTimeout(int socket, int option, TimeInterval timeout) {
    // Whole milliseconds, as the time-out is given to Windows.
    std::int64_t milliseconds = static_cast<std::uint32_t>(timeout / 1000);
    timeval value{};
    // A time-out of 2,500,000 gives 2500 milliseconds: tv_sec is 2 and tv_usec is 500 * 1000 =
    // 500000. The remainder keeps tv_usec below the one million that setsockopt demands.
    value.tv_sec = static_cast<time_t>(milliseconds / 1000);
    value.tv_usec = static_cast<suseconds_t>(milliseconds % 1000 * 1000);
    return ::setsockopt(socket, SOL_SOCKET, option, &value, sizeof value) == 0;
}

// A dual-stack socket reaches an IPv4 address through its IPv4-mapped form.
SocketAddress AddressForSocketFamily(const SocketAddress& address, int socketFamily) {
    if (socketFamily != AF_INET6 || address.Family() != AF_INET) return address;
    IPAddress mapped = address.Address();
    static_cast<void>(mapped.MapToIPv6());
    return SocketAddress::FromIPAddress(mapped, address.Port(), IPv4Mapping::Keep);
}

bool UsesDualStack(DualStack dualStack) { return dualStack == DualStack::Wanted && IsIPv6Usable(); }

}  // namespace

int CreateSocket(int family, TimeInterval timeout, int type, int protocol, DualStack dualStack) {
    // No system call has failed at this point, so errno is set by hand to give the caller a
    // reason. The check is made for the family asked for, before dual stack replaces it.
    if (!FamilyHasProvider(family, protocol, type)) {
        errno = EAFNOSUPPORT;
        return kInvalidSocket;
    }
    bool dual = UsesDualStack(dualStack);
    if (dual) family = AF_INET6;
    // Setting close-on-exec in the same call leaves no gap in which another thread could start a
    // program that inherits the descriptor.
    int socket = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (socket < 0) return kInvalidSocket;

    bool configured = true;
    // With a time-out of zero or less, sends and receives keep the system's default of waiting
    // without limit.
    if (timeout > 0) {
        configured =
            SetTimeout(socket, SO_SNDTIMEO, timeout) && SetTimeout(socket, SO_RCVTIMEO, timeout);
    }
    if (configured && dual) {
        // Whether an IPv6 socket also takes IPv4-mapped addresses by default depends on the
        // system, so the restriction is switched off explicitly.
        int v6Only = 0;
        configured = ::setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof v6Only) == 0;
    }
    if (!configured) {
        // A socket without its time-outs could hang its owner for ever.
        int error = errno;
        ::close(socket);
        // close may overwrite errno; the caller should see why the configuration failed.
        errno = error;
        return kInvalidSocket;
    }
    return socket;
}

// The setters return the object itself, so calls can be chained; Build leaves the options
// unchanged, and they can serve for further sockets.
ClientSocketOptions& ClientSocketOptions::SetFamily(int family) {
    family_ = family;
    return *this;
}

ClientSocketOptions& ClientSocketOptions::SetTimeout(TimeInterval timeout) {
    timeout_ = timeout;
    return *this;
}

ClientSocketOptions& ClientSocketOptions::SetTypeAndProtocol(int type, int protocol) {
    type_ = type;
    protocol_ = protocol;
    return *this;
}

ClientSocketOptions& ClientSocketOptions::SetDualStack(DualStack dualStack) {
    dualStack_ = dualStack;
    return *this;
}

ClientSocketOptions& ClientSocketOptions::SetCreation(Creation creation) {
    creation_ = creation;
    return *this;
}

std::unique_ptr<ClientSocket> ClientSocketOptions::Build() const {
    return std::make_unique<ClientSocket>(*this);
}

// The error starts as "not a socket", and a successful EnsureSocket does not reset it, so
// LastError says something new only after a failure or a close.
ClientSocket::ClientSocket(const ClientSocketOptions& options)
    : family_(options.family_),
      timeout_(options.timeout_),
      type_(options.type_),
      protocol_(options.protocol_),
      dualStackWanted_(options.dualStack_),
      lastError_(WSAENOTSOCK) {
    if (options.creation_ == ClientSocketOptions::Creation::AtConstruction) {
        static_cast<void>(EnsureSocket(family_));  // a failure is kept in LastError
    }
}

ClientSocket::~ClientSocket() { Close(); }

bool ClientSocket::EnsureSocket(int family) {
    CriticalSectionGuard guard(lock_);
    // A dual-stack socket serves both families and is kept whichever is asked for. A single-family
    // socket of another family is closed below, along with any connection it has.
    if (socket_ != kInvalidSocket && (family == family_ || dualStackActive_)) return true;
    CloseLocked();
    bool dual = UsesDualStack(dualStackWanted_);
    int socket =
        CreateSocket(dual ? AF_INET6 : family, timeout_, type_, protocol_, dualStackWanted_);
    if (socket == kInvalidSocket) {
        lastError_ = LastSocketError();
        return false;
    }
    socket_ = socket;
    // Records the family the socket really has. If AF_INET is asked for with dual stack, AF_INET6
    // is stored, and Connect then knows to map an IPv4 address.
    family_ = dual ? AF_INET6 : family;
    dualStackActive_ = dual;
    return true;
}

bool ClientSocket::Connect(const SocketAddress& address) {
    // Creates a socket only if there is none; an existing one of another family is not replaced,
    // so callers that change family call EnsureSocket first.
    if (Handle() == kInvalidSocket && !EnsureSocket(address.Family())) return false;
    lastAddress_ = address;
    int socket = Handle();
    SocketAddress target = AddressForSocketFamily(address, Family());
    const sockaddr* name = target.Sockaddr();
    socklen_t length = target.Length();
    // The opposite case: an IPv4 socket cannot take an IPv6 structure, so the embedded IPv4
    // address is passed. The pointer leads into target, which must live until connect returns.
    if (Family() == AF_INET && target.IsIPv4Mapped()) {
        name = reinterpret_cast<const sockaddr*>(&target.MappedIPv4());
        length = sizeof(sockaddr_in);
    }
    if (::connect(socket, name, length) != 0) {
        // Saved before closing, since CloseLocked makes system calls and stores its own result in
        // lastError_; the connect error is therefore written last.
        std::uint32_t error = LastSocketError();
        CriticalSectionGuard guard(lock_);
        CloseLocked();
        lastError_ = error;
        return false;
    }
    CriticalSectionGuard guard(lock_);
    // Another thread may have closed or replaced the socket while connect ran; the comparison then
    // fails and the call reports no connection.
    connected_ = socket_ == socket;
    return connected_;
}

bool ClientSocket::IsConnected() const {
    CriticalSectionGuard guard(lock_);
    return socket_ != kInvalidSocket && connected_;
}

void ClientSocket::Close() {
    CriticalSectionGuard guard(lock_);
    CloseLocked();
}

// The caller must hold lock_. The shutdown comes before close because it wakes a thread blocked on
// this socket, which close alone need not do.
void ClientSocket::CloseLocked() {
    connected_ = false;
    if (socket_ == kInvalidSocket) return;
    ::shutdown(socket_, SHUT_RDWR);
    int result = ::close(socket_);
    // Reset even if close failed: the system may give the number to a new file, and a second close
    // would hit that one.
    socket_ = kInvalidSocket;
    dualStackActive_ = false;
    lastError_ = result == 0 ? ERROR_SUCCESS : LastSocketError();
}

// The lock covers only the read; another thread may close the descriptor as soon as this returns.
int ClientSocket::Handle() const {
    CriticalSectionGuard guard(lock_);
    return socket_;
}

std::uint32_t ClientSocket::LastError() const {
    CriticalSectionGuard guard(lock_);
    return lastError_;
}

int ClientSocket::Family() const {
    CriticalSectionGuard guard(lock_);
    return family_;
}

bool ClientSocket::IsDualStackActive() const {
    CriticalSectionGuard guard(lock_);
    return dualStackActive_;
}
