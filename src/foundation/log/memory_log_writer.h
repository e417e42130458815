#pragma once
// A log writer that keeps its lines in memory, as "channel: message", for tests and
// for callers that show a log themselves. Thread-safe.

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/log_writer.h"

class MemoryLogWriter : public LogWriter {
public:
    MemoryLogWriter() = default;
    explicit MemoryLogWriter(std::initializer_list<std::string_view> channels);

    void EnableChannel(std::string_view channel);
    bool IsChannelEnabled(std::string_view channel) override;
    std::string FormatLine(std::string_view channel, std::string_view message) override;
    void WriteLines(const std::vector<std::string>& lines) override;

    // The lines written so far, in order.
    std::vector<std::string> Lines() const;

private:
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> channels_;
    std::vector<std::string> lines_;
};
