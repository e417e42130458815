#pragma once
// The front end through which every subsystem writes diagnostic lines to named
// channels ("critical", "debug", "database"). Callers ask IsLogChannelEnabled first
// and build a LogLine only when it answers true; the line is emitted when the
// LogLine object ends. A LogLine belongs to the thread that created it.

#include <sstream>
#include <string_view>

// Where emitted lines go. The log manager installs itself here; tests may install a
// recording back end. Without one, no channel is enabled and lines are dropped.
class LogLineBackEnd {
public:
    virtual ~LogLineBackEnd() = default;
    virtual bool IsChannelEnabled(std::string_view channel) = 0;
    virtual void WriteLine(std::string_view channel, std::string_view message) = 0;
};

// Installs the back end (null for none) and returns the previous one.
LogLineBackEnd* SetLogLineBackEnd(LogLineBackEnd* backEnd);

bool IsLogChannelEnabled(std::string_view channel);

class LogLine {
public:
    explicit LogLine(std::string_view channel);
    ~LogLine();
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    template <typename T>
    LogLine& operator<<(const T& value) {
        text_ << value;
        return *this;
    }

private:
    std::string channel_;
    std::ostringstream text_;
};
