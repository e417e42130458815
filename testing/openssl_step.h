#pragma once
// Failure reporting for the OpenSSL calls that build test fixtures: a failed step throws
// std::runtime_error naming the fixture, the step and every reason OpenSSL queued for it
// (the queue is drained).

#include <string_view>

namespace testing_support {

[[noreturn]] void FailOpenSSLStep(std::string_view fixture, std::string_view operation);

// Fails unless result is positive, OpenSSL's success convention.
void CheckOpenSSLStep(int result, std::string_view fixture, std::string_view operation);

}  // namespace testing_support
