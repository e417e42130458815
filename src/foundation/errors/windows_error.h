#pragma once
// Windows::Error reports a failed platform call by its Windows error code (or HRESULT)
// and the system's English text for it: "Windows Error 0x5: Access is denied.". The
// check routines below throw it. Errors are values used by one thread at a time;
// what() and GetMessageText() never throw and fall back to the type name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

namespace Windows {

// A message table searched before the system's, for libraries with codes of their own.
class MessageModule {
public:
    virtual ~MessageModule() = default;
    virtual std::optional<std::string> FindMessage(std::uint32_t code) const = 0;
};

class Error : public DebuggableException {
public:
    explicit Error(std::int32_t code, const MessageModule* module = nullptr);
    // A copy keeps code and module and composes its own message when asked.
    Error(const Error& other);
    Error& operator=(const Error& other);

    std::int32_t GetErrorCode() const { return code_; }

    const char* what() const noexcept override;
    std::string_view GetMessageText() const noexcept override;

private:
    std::int32_t code_;
    const MessageModule* module_;
    mutable std::string message_;
    mutable std::string narrowCache_;
};

}  // namespace Windows

// The system text of a code, trimmed of blanks and line ends; the module's table is
// searched first. A code without a text reads "unknown error 0x" and its digits.
std::string SystemMessageText(std::uint32_t code, const Windows::MessageModule* module = nullptr);

// "Windows Error 0x{err}: {msg}" for a bare code, as Windows::Error words it.
std::string FormatWindowsErrorCode(std::uint32_t code);

// Throws Windows::Error(code, module) unless code is 0.
void CheckWin32Result(std::uint32_t code, const Windows::MessageModule* module = nullptr);
// CheckWin32Result with the calling thread's last Windows error.
void ThrowLastError(const Windows::MessageModule* module = nullptr);
// ThrowLastError when result is 0 (a failed Windows BOOL).
void ThrowLastErrorIfFalse(int result, const Windows::MessageModule* module = nullptr);
// Throws Windows::Error(hr, module) when hr is negative (a failure HRESULT).
void CheckHResult(std::int32_t hr, const Windows::MessageModule* module = nullptr);
