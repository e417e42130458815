#include "foundation/log/log_line.h"

#include <exception>
#include <utility>

#include "foundation/log/log_manager.h"

bool IsLogChannelEnabled(std::string_view channel) {
    return GetLogManager().IsChannelEnabled(channel);
}

LogLine::LogLine(std::string_view channel, std::string_view source)
    : uncaughtAtStart_(std::uncaught_exceptions()), channel_(channel), source_(source) {}

LogLine::LogLine(std::string_view channel, CategorisedLineFields fields, std::string_view source)
    : uncaughtAtStart_(std::uncaught_exceptions()),
      channel_(channel),
      source_(source),
      categorised_(true),
      fields_(std::move(fields)) {}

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
