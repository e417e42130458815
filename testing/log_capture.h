#pragma once
// Runs the process-wide log writer thread for one test and records the lines of the
// given channels as "channel: message". Only one capture may exist at a time.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/memory_log_writer.h"

namespace testing_support {

class LogCapture {
public:
    explicit LogCapture(std::initializer_list<std::string_view> channels);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line emitted so far on the captured channels, in order.
    std::vector<std::string> Lines();

private:
    MemoryLogWriter writer_;
};

}  // namespace testing_support
