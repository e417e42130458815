#pragma once
// The log writer that appends lines to one file (docs/debug_log.md): plain lines as
// "{t} -- {m}" and CR LF, categorised lines as
// "{ver}|{time}|{prio}|{user}|{evtsrc}|{evtlabel}|{evttype}|{ip}|{msg}" and CR LF, where
// the time is the local time when the line was emitted. The channel is not written.
// The file is opened, appended to and closed once per batch; a batch that cannot be
// written throws a FileIOError, which the log manager swallows.

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/const_data.h"
#include "foundation/files/file_location.h"
#include "foundation/log/log_writer.h"
#include "foundation/time/date_time.h"

class FileLogWriter : public LogWriter {
public:
    // Tries to create the file's folder (its parent must exist); never fails.
    explicit FileLogWriter(const FileLocation& file);

    // May be called while the writer is registered: the log manager sees it when it
    // next asks (at once for a channel new to it, else within a writer period).
    void EnableChannel(std::string_view channel);
    bool IsChannelEnabled(std::string_view channel) override;

    std::string FormatLine(std::string_view channel, std::string_view message) override;
    std::string FormatCategorisedLine(std::string_view channel, const CategorisedLineFields& fields,
                                      std::string_view message) override;
    void WriteLines(const std::vector<std::string>& lines) override;

private:
    // The time text of the current second, made once per second: asking the zone
    // offset reads the zone settings, which is slow next to the rest of a line.
    DateTimeText TimeText();

    FileLocation file_;
    // Read by the writer thread while the owner may still enable channels.
    std::mutex channelsMutex_;
    std::set<std::string, std::less<>> enabledChannels_;
    std::mutex timeMutex_;
    TimeInterval timeSecond_ = -1;
    DateTimeText timeText_;
};
