#include "foundation/log/log_line.h"

#include <exception>

#include "foundation/log/log_manager.h"

bool IsLogChannelEnabled(std::string_view channel) {
    return GetLogManager().IsChannelEnabled(channel);
}

LogLine::LogLine(std::string_view channel, std::string_view source)
    : uncaughtAtStart_(std::uncaught_exceptions()), channel_(channel), source_(source) {}

LogLine::LogLine(std::string_view channel, int versionFlag, int priority, std::string_view user,
                 int eventSource, int eventLabel, int eventType, const ClientAddress* address,
                 std::string_view source)
    : uncaughtAtStart_(std::uncaught_exceptions()),
      channel_(channel),
      source_(source),
      categorised_(true) {
    fields_.versionFlag = versionFlag;
    fields_.priority = priority;
    fields_.user = user;
    fields_.eventSource = eventSource;
    fields_.eventLabel = eventLabel;
    fields_.eventType = eventType;
    if (address) fields_.address = *address;
}

LogLine::~LogLine() noexcept(false) {
    // Throwing while another exception unwinds the stack would end the process, so a
    // line that ends during unwinding is dropped when it cannot be emitted.
    const bool unwinding = std::uncaught_exceptions() > uncaughtAtStart_;
    try {
        const std::string message = text_.str();
        if (categorised_) {
            GetLogManager().WriteCategorisedLine(channel_, fields_, message, source_);
        } else {
            GetLogManager().WriteLine(channel_, message, source_);
        }
    } catch (...) {
        if (!unwinding) throw;
    }
}

void WriteSpanToStream(LogLine& line, std::string_view bytes) {
    line.text_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
