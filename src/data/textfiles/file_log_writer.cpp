/*
 * Turns log messages into finished lines and appends batches of them to one file. Formatting and
 * writing are separate steps: the two format methods return whole lines, and WriteLines later
 * joins such lines unchanged, adding nothing of its own. Two mutexes guard unrelated state, one
 * the set of enabled channels and the other the cached time text, and no method here holds both.
 */
#include "data/textfiles/file_log_writer.h"

#include "data/directories/directory_operations.h"
#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "foundation/templates/message_template.h"
#include "foundation/time/date_time.h"

namespace {

// The name of a code in a table, or the empty text for a code outside it.
template <std::size_t N>
std::string_view NameOf(int code, const std::string_view (&names)[N]) {
    // In a table of four names, codes 0 to 3 give a name, while -1 and 4 give the empty text, so
    // an unknown code leaves its field blank.
    return code >= 0 && static_cast<std::size_t>(code) < N ? names[code] : std::string_view();
}

std::string_view PriorityName(int priority) {
    switch (priority) {
        case 0:
            return "EMERG";
        case 1:
            return "ERROR";
        case 3:
            return "WARN";
        // Code 2 lands here too, as does a code outside the list such as -1 or 9.
        default:
            return "INFO";
    }
}

// The administration tools from which audited events come.
constexpr std::string_view kEventSources[] = {"CONSOLE", "RESTAPI", "WEBUI", "DIZIZUDIRU"};
constexpr std::string_view kEventLabels[] = {"ACTION", "AUTHZ", "COMPUTER", "ROLE", "SITE", "USER"};
constexpr std::string_view kEventTypes[] = {"LOGIN", "CREATE", "DELETE", "UPDATE"};

}  // namespace

DateTimeText FileLogWriter::TimeText() {
    const TimeInterval now = GetCurrentSystemTime();
    std::lock_guard lock(timeMutex_);
    // Compared for change and not for order, so a clock that is set back also renews the text. The
    // starting value of -1 makes the first call format it.
    if (now != timeSecond_) {
        timeText_ = FormatDateTime(DateTime(now, GetLocalZoneOffset()));
        // Set after the text is made: if formatting throws, the old second stays and the next call
        // tries again.
        timeSecond_ = now;
    }
    // The copy is made while the lock is still held, so another thread cannot renew the text
    // halfway through it.
    return timeText_;
}

FileLogWriter::FileLogWriter(const FileLocation& file) : file_(file) {
    try {
        CreateSingleDirectory(file_.GetParent());
    } catch (...) {
        // The folder may exist already; a folder that cannot be made fails each batch.
    }
}

void FileLogWriter::EnableChannel(std::string_view channel) {
    std::lock_guard lock(channelsMutex_);
    enabledChannels_.emplace(channel);
}

bool FileLogWriter::IsChannelEnabled(std::string_view channel) {
    std::lock_guard lock(channelsMutex_);
    return enabledChannels_.find(channel) != enabledChannels_.end();
}

std::string FileLogWriter::FormatLine(std::string_view /*channel*/, std::string_view message) {
    const DateTimeText time = TimeText();
    return std::string(FormatText(LiteralFormatText("{t} -- {m}{e}")
                                      .Append(time)
                                      .Append(message)
                                      .Append(std::string_view("\r\n")))
                           .view());
}

std::string FileLogWriter::FormatCategorisedLine(std::string_view /*channel*/,
                                                 const CategorisedLineFields& fields,
                                                 std::string_view message) {
    const DateTimeText time = TimeText();
    const std::string address = fields.address ? FormatClientAddressText(*fields.address) : "";
    // The values are appended in the order of the fields. A version flag other than 0 leaves the
    // first field empty, and a missing address leaves its field empty, but the bars around them
    // stay.
    return std::string(
        FormatText(LiteralFormatText(
                       "{ver}|{time}|{prio}|{user}|{evtsrc}|{evtlabel}|{evttype}|{ip}|{msg}{e}")
                       .Append(std::string_view(fields.versionFlag == 0 ? "1" : ""))
                       .Append(time)
                       .Append(PriorityName(fields.priority))
                       .Append(fields.user)
                       .Append(NameOf(fields.eventSource, kEventSources))
                       .Append(NameOf(fields.eventLabel, kEventLabels))
                       .Append(NameOf(fields.eventType, kEventTypes))
                       .Append(address)
                       .Append(message)
                       .Append(std::string_view("\r\n")))
            .view());
}

void FileLogWriter::WriteLines(const std::vector<std::string>& lines) {
    // Lines are gathered into large blocks: a busy second can bring a million of them.
    constexpr std::size_t kBlockSize = 1 << 20;
    // An empty batch still opens the file but writes nothing to it.
    WindowsPlatform::FileWritingPath file(file_,
                                          WindowsPlatform::FileWritingPath::Mode::OpenAlways);
    FileWriter writer(file);
    std::string block;
    for (const std::string& line : lines) {
        block += line;
        // Tested after a whole line is added, so no line is split between two blocks, and a block
        // may pass 1048576 bytes by up to one line.
        if (block.size() >= kBlockSize) {
            writer.Write(block);
            block.clear();
        }
    }
    if (!block.empty()) writer.Write(block);
}
