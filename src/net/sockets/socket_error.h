#pragma once
// The exceptions of failed socket calls, chosen by WinSock code: SocketAddrInUse,
// SocketBusyError and SocketFileLimit for their codes, SocketError (keeping the code)
// for every other one. Socket failures on Linux are first turned into the WinSock code
// Windows would give. All classes travel through the exception transport; any thread
// may throw them.

#include <cstdint>

#include "foundation/base/debuggable_exception.h"

class SocketError : public ExceptionPL {
public:
    // "Socket Error: Windows Error 0x{code}: {system text}".
    explicit SocketError(std::uint32_t code);
    ~SocketError() override;

    std::uint32_t GetErrorCode() const { return code_; }

private:
    std::uint32_t code_;
};

// WSAEADDRINUSE.
class SocketAddrInUse : public NonDumpableDebuggableException {};
// WSAEINTR and WSAEINPROGRESS.
class SocketBusyError : public DebuggableException {};
// WSAEMFILE.
class SocketFileLimit : public DebuggableException {};
// A text that is not an IP address, when the parser was told to throw.
class NotAnIPAddress : public DebuggableException {
public:
    ~NotAnIPAddress() override;
};

// The WinSock code for an errno left by a socket call. An errno without a WinSock
// counterpart keeps the foundation's errno form (its text is strerror's).
[[nodiscard]] std::uint32_t WinSockErrorFromErrno(int error);

// The calling thread's errno as a WinSock code (the WSAGetLastError of this platform).
[[nodiscard]] std::uint32_t LastSocketError();

// Throws the family's class for a WinSock code.
[[noreturn]] void ThrowSocketError(std::uint32_t code);

// Throws for LastSocketError() when result is -1 (a failed socket call).
void CheckSocketResult(long result);
