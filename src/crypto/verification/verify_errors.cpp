/*
 * Turns a verify code known only at run time into an exception whose class is fixed at compile
 * time.
 */
#include "crypto/verification/verify_errors.h"

#include <utility>

namespace {

constexpr int kFirstClassedCode = 2;
constexpr int kApplicationVerification = 50;

// The fold compares the code with each offset in turn: code 10 matches offset 8 and throws
// X509VerifyError<10>. Without a match it returns.
template <int... Offsets>
void ThrowClassedError(std::int32_t code, std::integer_sequence<int, Offsets...>) {
    ((code == kFirstClassedCode + Offsets ? throw X509VerifyError<kFirstClassedCode + Offsets>()
                                          : void()),
     ...);
}

}  // namespace

void ThrowX509VerifyError(std::int32_t code) {
    // Codes 2 to 32: OpenSSL's results from X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT to
    // X509_V_ERR_KEYUSAGE_NO_CERTSIGN.
    ThrowClassedError(code, std::make_integer_sequence<int, 31>());
    if (code == kApplicationVerification) throw X509VerifyError<kApplicationVerification>();
    throw X509VerifyGenericError(code);
}
