#include "testing/log_capture.h"

#include "foundation/log/log_manager.h"

namespace testing_support {

LogCapture::LogCapture(std::initializer_list<std::string_view> channels) : writer_(channels) {
    StartLogWriterThread();
    GetLogManager().AddWriter(&writer_);
}

LogCapture::~LogCapture() {
    GetLogManager().RemoveWriter(&writer_);
    StopLogWriterThread();
}

std::vector<std::string> LogCapture::Lines() {
    GetLogManager().Flush();
    return writer_.Lines();
}

}  // namespace testing_support
