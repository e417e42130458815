#pragma once
// The front end through which every subsystem writes diagnostic lines to named
// channels ("critical", "debug", "database"). Callers ask IsLogChannelEnabled first
// and build a LogLine only when it answers true; the line goes to the log manager,
// which time-stamps and queues it, when the LogLine object ends. A LogLine belongs to
// the thread that created it; formatting failures propagate from its destructor.

#include <sstream>
#include <string>
#include <string_view>

#include "foundation/log/client_address.h"
#include "foundation/log/log_writer.h"

// False before the log writer thread starts and after it stops; otherwise whether a
// registered writer takes the channel.
bool IsLogChannelEnabled(std::string_view channel);

class LogLine {
public:
    // A plain line. Only lines without a source reach a writer.
    explicit LogLine(std::string_view channel, std::string_view source = {});
    // A categorised (audit) line with its fields, given with designated initialisers
    // ({.priority = 3, .user = "admin", ...}); fields left out keep their defaults.
    LogLine(std::string_view channel, CategorisedLineFields fields, std::string_view source = {});
    ~LogLine() noexcept(false);
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    template <typename T>
    LogLine& operator<<(const T& value) {
        text_ << value;
        return *this;
    }

private:
    friend void WriteSpanToStream(LogLine& line, std::string_view bytes);

    std::ostringstream text_;
    // Exceptions already in flight when the line began: more at its end means the line
    // ends during unwinding, when it must not throw.
    int uncaughtAtStart_;
    std::string channel_;
    std::string source_;
    bool categorised_ = false;
    CategorisedLineFields fields_;
};

// Writes the bytes as they are.
void WriteSpanToStream(LogLine& line, std::string_view bytes);
