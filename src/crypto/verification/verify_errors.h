#pragma once
// Verify-result exceptions: X509VerifyGenericError carries the OpenSSL verify result
// (an X509_V_ERR_ value) that failed a chain; X509VerifyError<n> is the class of each
// code 2..32 and 50. Their message is their type name. Values, one thread at a time.

#include <cstdint>

#include "foundation/base/debuggable_exception.h"

class X509VerifyGenericError : public DebuggableException {
public:
    explicit X509VerifyGenericError(std::int32_t code) : code_(code) {}

    std::int32_t GetCode() const noexcept { return code_; }

private:
    std::int32_t code_;
};

template <int Code>
class X509VerifyError : public X509VerifyGenericError {
    static_assert((Code >= 2 && Code <= 32) || Code == 50, "no class for this verify code");

public:
    X509VerifyError() : X509VerifyGenericError(Code) {}
};

// The X509VerifyError of the code when it has one, else X509VerifyGenericError.
[[noreturn]] void ThrowX509VerifyError(std::int32_t code);
