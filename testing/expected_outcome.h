#pragma once
// The outcome a row of a test table expects of running a step: success, or an exception
// of a named class, so the expected exception stands in the row itself.
// Header-only; for test binaries that link GoogleTest.

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

using ExpectedOutcome = std::function<void(const std::function<void()>&)>;

template <typename Exception>
ExpectedOutcome ExpectThrow() {
    return [](const std::function<void()>& step) { EXPECT_THROW(step(), Exception); };
}

inline ExpectedOutcome ExpectSuccess() {
    return [](const std::function<void()>& step) { EXPECT_NO_THROW(step()); };
}

}  // namespace testing_support
