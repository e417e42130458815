/*
 * Turns an OpenSSL result of zero or less into an exception whose text collects the queued
 * reasons.
 */
#include "testing/openssl_step.h"

#include <openssl/err.h>

#include <stdexcept>
#include <string>

namespace testing_support {

void FailOpenSSLStep(std::string_view fixture, std::string_view operation) {
    std::string text = std::string(fixture) + ": " + std::string(operation);
    // ERR_get_error takes the oldest entry off the queue and gives 0 once it is empty, which ends
    // the loop.
    while (const unsigned long code = ERR_get_error()) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += "; ";
        text += reason;
    }
    throw std::runtime_error(text);
}

void CheckOpenSSLStep(int result, std::string_view fixture, std::string_view operation) {
    if (result <= 0) FailOpenSSLStep(fixture, operation);
}

}  // namespace testing_support
