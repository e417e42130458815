/*
 * Turns failed socket calls into exceptions. An errno value is translated to the WinSock code, and
 * that code picks the exception class, so callers see the same codes as on Windows.
 * CheckSocketResult runs the whole chain for a call's return value, while the separate steps serve
 * callers that already hold an errno or a code. The exception classes are also registered for
 * transport during static initialisation.
 */
#include "net/sockets/socket_error.h"

#include <cerrno>

#include "foundation/errors/windows_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/threads/caught_exception.h"

namespace {

std::string SocketErrorText(std::uint32_t code) {
    return "Socket Error: " + FormatWindowsErrorCode(code);
}

// Bases before the classes derived from them, so that each arrives as its own type.
const bool g_transportable =
    (MakeExceptionTransportable<SocketError>(), MakeExceptionTransportable<SocketAddrInUse>(),
     MakeExceptionTransportable<SocketBusyError>(), MakeExceptionTransportable<SocketFileLimit>(),
     MakeExceptionTransportable<NotAnIPAddress>(), true);

}  // namespace

SocketError::SocketError(std::uint32_t code)
    : ExceptionPL(UTF8Message{SocketErrorText(code)}), code_(code) {}

// Out of line, so that every program that throws these links this file and the
// registration above runs before main.
SocketError::~SocketError() = default;
NotAnIPAddress::~NotAnIPAddress() = default;

// Several errno values may share one code, so the mapping cannot be reversed: EMFILE and ENFILE
// both give WSAEMFILE, for example. Zero maps to ERROR_SUCCESS.
std::uint32_t WinSockErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case EINTR:
            return WSAEINTR;
        case EBADF:
            return WSAEBADF;
        case EACCES:
        case EPERM:
            return WSAEACCES;
        case EFAULT:
            return WSAEFAULT;
        case EINVAL:
            return WSAEINVAL;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        // On Linux EAGAIN has the same value as EWOULDBLOCK, so it is covered here; a label of its
        // own would be a duplicate case and not compile.
        case EWOULDBLOCK:
            return WSAEWOULDBLOCK;
        case EINPROGRESS:
            return WSAEINPROGRESS;
        case EALREADY:
            return WSAEALREADY;
        case ENOTSOCK:
            return WSAENOTSOCK;
        case EDESTADDRREQ:
            return WSAEDESTADDRREQ;
        case EMSGSIZE:
            return WSAEMSGSIZE;
        case EPROTOTYPE:
            return WSAEPROTOTYPE;
        case ENOPROTOOPT:
            return WSAENOPROTOOPT;
        case EPROTONOSUPPORT:
            return WSAEPROTONOSUPPORT;
        case ESOCKTNOSUPPORT:
            return WSAESOCKTNOSUPPORT;
        case EOPNOTSUPP:
            return WSAEOPNOTSUPP;
        case EPFNOSUPPORT:
            return WSAEPFNOSUPPORT;
        case EAFNOSUPPORT:
            return WSAEAFNOSUPPORT;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EADDRNOTAVAIL:
            return WSAEADDRNOTAVAIL;
        case ENETDOWN:
            return WSAENETDOWN;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ENETRESET:
            return WSAENETRESET;
        case ECONNABORTED:
            return WSAECONNABORTED;
        // A send after the peer reset the connection.
        case EPIPE:
        case ECONNRESET:
            return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        case EISCONN:
            return WSAEISCONN;
        case ENOTCONN:
            return WSAENOTCONN;
        case ESHUTDOWN:
            return WSAESHUTDOWN;
        case ETIMEDOUT:
            return WSAETIMEDOUT;
        case ECONNREFUSED:
            return WSAECONNREFUSED;
        case EHOSTDOWN:
            return WSAEHOSTDOWN;
        case EHOSTUNREACH:
            return WSAEHOSTUNREACH;
        default:
            // The errno is added to a base: EDOM, 33 on Linux, gives kErrnoErrorBase + 33.
            // ThrowSocketError has no special case for such codes and throws them as SocketError.
            return kErrnoErrorBase + static_cast<std::uint32_t>(error);
    }
}

// Call it straight after the failed call, since any library call in between may overwrite errno.
std::uint32_t LastSocketError() { return WinSockErrorFromErrno(errno); }

// The three special classes do not derive from SocketError and carry no code. A handler for
// SocketError alone therefore misses an address in use, an interrupted or busy call and an
// exhausted descriptor limit.
void ThrowSocketError(std::uint32_t code) {
    switch (code) {
        case WSAEADDRINUSE:
            throw SocketAddrInUse();
        case WSAEINTR:
        case WSAEINPROGRESS:
            throw SocketBusyError();
        case WSAEMFILE:
            throw SocketFileLimit();
        default:
            throw SocketError(code);
    }
}

// Only -1 counts as failure; any other value, such as a byte count or a descriptor, passes. The
// long parameter takes both int and ssize_t results.
void CheckSocketResult(long result) {
    if (result == -1) ThrowSocketError(LastSocketError());
}
