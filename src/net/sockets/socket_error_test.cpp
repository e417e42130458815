/*
 * Checks the path from an errno value through its WinSock code to the exception thrown and its
 * text. A table pairs errno values with codes and messages, and a second one pairs codes with
 * exception classes, which are tested when thrown and again after capture and rethrow. The
 * remaining tests cover an errno without a WinSock code, the dump exemption and the -1 rule. Where
 * errno is the input, it is set right before the call that reads it.
 */
#include "net/sockets/socket_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "foundation/threads/caught_exception.h"

namespace {

// One row of the mapping table; name serves only to label a failure.
struct ErrnoCase {
    const char* name;
    int error;
    std::uint32_t code;
    const char* text;  // Windows' own text for the code
};

// The codes are written as plain numbers and not as the WSA constants, so a wrong constant would
// be noticed too. EMFILE and ENFILE share 10024, and ECONNRESET and EPIPE share 10054, with the
// same text.
const ErrnoCase kErrnoCases[] = {
    {"EINTR", EINTR, 10004,
     "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {"EBADF", EBADF, 10009, "The file handle supplied is not valid."},
    {"EACCES", EACCES, 10013,
     "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {"EINVAL", EINVAL, 10022, "An invalid argument was supplied."},
    {"EMFILE", EMFILE, 10024, "Too many open sockets."},
    {"ENFILE", ENFILE, 10024, "Too many open sockets."},
    {"EWOULDBLOCK", EWOULDBLOCK, 10035,
     "A non-blocking socket operation could not be completed immediately."},
    {"EINPROGRESS", EINPROGRESS, 10036, "A blocking operation is currently executing."},
    {"ENOTSOCK", ENOTSOCK, 10038, "An operation was attempted on something that is not a socket."},
    {"EAFNOSUPPORT", EAFNOSUPPORT, 10047,
     "An address incompatible with the requested protocol was used."},
    {"EADDRINUSE", EADDRINUSE, 10048,
     "Only one usage of each socket address (protocol/network address/port) is normally "
     "permitted."},
    {"EADDRNOTAVAIL", EADDRNOTAVAIL, 10049, "The requested address is not valid in its context."},
    {"ENETUNREACH", ENETUNREACH, 10051,
     "A socket operation was attempted to an unreachable network."},
    {"ECONNABORTED", ECONNABORTED, 10053,
     "An established connection was aborted by the software in your host machine."},
    {"ECONNRESET", ECONNRESET, 10054,
     "An existing connection was forcibly closed by the remote host."},
    {"EPIPE", EPIPE, 10054, "An existing connection was forcibly closed by the remote host."},
    {"ENOBUFS", ENOBUFS, 10055,
     "An operation on a socket could not be performed because the system lacked sufficient "
     "buffer space or because a queue was full."},
    {"ENOTCONN", ENOTCONN, 10057,
     "A request to send or receive data was disallowed because the socket is not connected "
     "and (when sending on a datagram socket using a sendto call) no address was supplied."},
    {"ETIMEDOUT", ETIMEDOUT, 10060,
     "A connection attempt failed because the connected party did not properly respond after a "
     "period of time, or established connection failed because connected host has failed to "
     "respond."},
    {"ECONNREFUSED", ECONNREFUSED, 10061,
     "No connection could be made because the target machine actively refused it."},
    {"EHOSTUNREACH", EHOSTUNREACH, 10065,
     "A socket operation was attempted to an unreachable host."},
};

TEST(WinSockErrorFromErrno, MapsSocketErrnoValuesToWinSockCodesWithWindowsTexts) {
    for (const ErrnoCase& row : kErrnoCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WinSockErrorFromErrno(row.error), row.code);
        SocketError error(row.code);
        EXPECT_EQ(error.GetErrorCode(), row.code);
        // Sixteen characters are ample: a 32-bit value has at most eight hexadecimal digits plus
        // the terminator. For 10048 the digits are 2740, so the message starts with "Socket Error:
        // Windows Error 0x2740: ".
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", row.code);
        EXPECT_EQ(std::string(error.GetMessageText()),
                  std::string("Socket Error: Windows Error 0x") + hex + ": " + row.text);
    }
}

// EDOM is a mathematics error that no socket code stands for, so it takes the default branch. The
// base value is not spelled out; the test asks that the code survives in the exception and that
// strerror's text appears in the message.
TEST(WinSockErrorFromErrno, KeepsAnErrnoWithoutWinSockCodeWithStrerrorText) {
    errno = EDOM;
    std::uint32_t code = LastSocketError();
    try {
        ThrowSocketError(code);
        FAIL() << "nothing thrown";
    } catch (const SocketError& error) {
        EXPECT_EQ(error.GetErrorCode(), code);
        EXPECT_NE(std::string(error.GetMessageText()).find(std::strerror(EDOM)), std::string::npos)
            << error.GetMessageText();
    }
}

// The expected class is held as a check to run, because a type cannot be stored in a table row.
struct ClassCase {
    const char* name;
    std::uint32_t code;
    std::function<void(const std::exception&)> expectClass;
};

// Since std::exception is polymorphic, typeid gives the dynamic type of the thrown object. The
// comparison is exact: a class derived from T fails, and so does an object cut down to its base.
template <typename T>
std::function<void(const std::exception&)> Is() {
    return [](const std::exception& thrown) {
        EXPECT_EQ(std::type_index(typeid(thrown)), std::type_index(typeid(T)));
    };
}

// The last two rows show that a code without a class of its own arrives as plain SocketError.
TEST(ThrowSocketError, RaisesTheClassOfTheCodeAlsoAfterTransport) {
    const ClassCase cases[] = {
        {"WSAEADDRINUSE", 10048, Is<SocketAddrInUse>()},
        {"WSAEINTR", 10004, Is<SocketBusyError>()},
        {"WSAEINPROGRESS", 10036, Is<SocketBusyError>()},
        {"WSAEMFILE", 10024, Is<SocketFileLimit>()},
        {"WSAECONNREFUSED", 10061, Is<SocketError>()},
        {"WSAEWOULDBLOCK", 10035, Is<SocketError>()},
    };
    for (const ClassCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CaughtException> caught;
        try {
            ThrowSocketError(row.code);
        } catch (const std::exception& thrown) {
            row.expectClass(thrown);
            // Has to happen inside the handler, while there is a current exception to capture.
            caught = CaptureCurrentException();
        }
        // Still null if ThrowSocketError threw nothing, so the row cannot pass unnoticed and
        // Rethrow is not called on null.
        ASSERT_NE(caught, nullptr);
        try {
            caught->Rethrow();
        } catch (const std::exception& transported) {
            // The same check runs on the transported exception; a class not registered under its
            // own type could arrive as something else and fail here.
            row.expectClass(transported);
        }
    }
}

// Catching by NonDumpableException tests the inheritance itself. Any other exception falls into
// the empty handler and from there reaches FAIL.
TEST(ThrowSocketError, AddressInUseIsNotDumped) {
    try {
        ThrowSocketError(10048);
    } catch (const NonDumpableException&) {
        SUCCEED();
        return;
    } catch (...) {
    }
    FAIL() << "SocketAddrInUse is not a NonDumpableException";
}

// A positive result such as 17, which could be a byte count or a descriptor, must not throw. For
// -1 the code comes from errno: ECONNREFUSED turns into 10061.
TEST(CheckSocketResult, RaisesForMinusOneOnlyWithTheThreadsErrno) {
    EXPECT_NO_THROW(CheckSocketResult(0));
    EXPECT_NO_THROW(CheckSocketResult(17));
    errno = ECONNREFUSED;
    try {
        CheckSocketResult(-1);
        FAIL() << "nothing thrown";
    } catch (const SocketError& error) {
        EXPECT_EQ(error.GetErrorCode(), 10061u);
    }
}

}  // namespace
