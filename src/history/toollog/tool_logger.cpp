/*
 * Sends each message to the console, the day's log file and the debug channels, as the called
 * method requires. Public methods take the lock and then call private helpers, which rely on it
 * being held and do not lock themselves. Open decides whether file lines are written at all;
 * without it, or after it failed, the console output goes on alone. A flag shared by the methods
 * remembers that progress dots have left a console line unfinished.
 */
#include "history/toollog/tool_logger.h"

#include <string>

#include "foundation/files/file_io_error.h"
#include "foundation/log/display_escapes.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/time/date_time.h"
#include "history/toollog/tool_log_names.h"

namespace {

constexpr std::string_view kAccessDeniedNotice =
    "Ferrio Tool continues without log files because cannot write to the folder.";
constexpr std::string_view kFileErrorNotice =
    "File IO Error occured during message logging initialization failed. No log file will be "
    "written. Reason: ";
constexpr std::string_view kUnknownFailureNotice =
    "Message logging initialization failed for unknown reason. No log file will be written.";
constexpr std::string_view kWriteFailure = "Failed to write message to log file.";
constexpr std::uint32_t kAccessDenied = 5;

// Messages carry CR LF where a template asked for a line break; a terminal wants LF.
std::string ConsoleText(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        // Only a CR directly before an LF is dropped, so "a\r\nb" becomes "a\nb" while a lone CR
        // is copied.
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
        text.push_back(message[i]);
    }
    return text;
}

void WriteToChannel(std::string_view channel, std::string_view prefix, std::string_view message) {
    if (IsLogChannelEnabled(channel)) LogLine(channel) << prefix << message;
}

}  // namespace

ToolLogger::ToolLogger(std::FILE* output, std::FILE* error) : output_(output), error_(error) {}

ToolLogger& ToolLogger::Instance() {
    // Never destroyed: the file layer it writes through may end first at exit, and the
    // process closes the log file when it ends.
    static ToolLogger* const logger = new ToolLogger(stdout, stderr);
    return *logger;
}

void ToolLogger::Open(const FileLocation& toolFolder, std::string_view programPath) {
    std::lock_guard lock(lineMutex_);
    // The state of an earlier Open is cleared first, so a failure below leaves the logger closed
    // and without a stale lock report.
    open_ = false;
    heldByAnotherRun_ = false;
    dotPending_ = false;
    try {
        const Date today = DateTime::CurrentLocal().date;
        // Set before the file is opened, so that the notice about a lock conflict can name the
        // file.
        fileLocation_ =
            FileLocation(toolFolder, FileName(ToolLogFileName(ToolLogStem(programPath), today)));
        file_.OpenAlways(fileLocation_);
        // Writing starts at the current size, so a second run on the same day adds to the file
        // instead of overwriting it.
        writer_.Reset(file_, file_.GetSize());
        // Set last: WriteFileLine looks at this flag alone, so it must not be true before the
        // writer is ready.
        open_ = true;
    } catch (const FileIOError& error) {
        // Every run holds its log file locked for the whole run, so a lock conflict on
        // it is another run of the tool in the same folder.
        heldByAnotherRun_ = error.GetErrorCode() == ERROR_SHARING_VIOLATION ||
                            error.GetErrorCode() == ERROR_LOCK_VIOLATION;
        if (heldByAnotherRun_) {
            WriteConsoleLine(error_, "",
                             "The log file " + fileLocation_.GetText() +
                                 " is held by another run of the tool in " + toolFolder.GetText() +
                                 ".");
        }
        // Also runs after a lock conflict, so that case prints two lines: who holds the file, then
        // the general notice with code and reason.
        std::string notice = error.GetErrorCode() == kAccessDenied
                                 ? std::string(kAccessDeniedNotice)
                                 : std::string(kFileErrorNotice) +
                                       std::to_string(error.GetErrorCode()) + " " +
                                       std::string(error.GetMessageText());
        WriteConsoleLine(error_, "", notice);
    } catch (...) {
        WriteConsoleLine(error_, "", kUnknownFailureNotice);
    }
}

void ToolLogger::LogMessage(ConsoleOutput console, std::string_view message) {
    std::lock_guard lock(lineMutex_);
    EchoToDebug(message);
    // Ends a line of dots even when the console is off for this message.
    EndPendingLine(output_);
    if (console == ConsoleOutput::On) WriteConsoleLine(output_, "", message);
    WriteFileLine(LineKind::Message, message);
}

void ToolLogger::LogToFile(std::string_view message) {
    std::lock_guard lock(lineMutex_);
    EchoToDebug(message);
    WriteFileLine(LineKind::Message, message);
}

void ToolLogger::LogError(std::string_view message) {
    std::lock_guard lock(lineMutex_);
    WriteToChannel("critical", "ERROR: ", message);
    // The line break goes to the error stream although the dots went to standard output; on a
    // terminal that shows both, the error still starts on a fresh line.
    EndPendingLine(error_);
    WriteConsoleLine(error_, "ERROR: ", message);
    WriteFileLine(LineKind::Error, message);
}

void ToolLogger::PrintConsoleMessage(std::string_view message) {
    std::lock_guard lock(lineMutex_);
    EndPendingLine(output_);
    WriteConsoleLine(output_, "", message);
}

void ToolLogger::PrintProgressDot() {
    std::lock_guard lock(lineMutex_);
    std::fputc('.', output_);
    // Without a line break a buffered stream could hold the dot back, so it is flushed at once.
    std::fflush(output_);
    dotPending_ = true;
}

void ToolLogger::EndPendingLine(std::FILE* stream) {
    if (dotPending_) {
        std::fputc('\n', stream);
        std::fflush(stream);
    }
    dotPending_ = false;
}

void ToolLogger::WriteConsoleLine(std::FILE* stream, std::string_view prefix,
                                  std::string_view message) {
    // The whole line is assembled first and handed over in one write. Escaping comes before the CR
    // LF conversion, so the conversion sees the text as it will be shown.
    const std::string text = std::string(prefix) + ConsoleText(EscapeForDisplay(message)) + "\n";
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void ToolLogger::EchoToDebug(std::string_view message) {
    if (echo_ == DebugEcho::On) WriteToChannel("debug", "", message);
}

void ToolLogger::WriteFileLine(LineKind kind, std::string_view message) {
    if (!open_) return;
    try {
        // An error line reads "2024-03-05 12:00:00 ERROR: message", an ordinary one has a single
        // space after the time. The time is taken at the moment of writing, not when the message
        // was made.
        const std::string line =
            std::string(FormatDateAndTimeOfDay(DateTime::CurrentLocal()).view()) +
            (kind == LineKind::Error ? " ERROR: " : " ") + EscapeForDisplay(message) + "\r\n";
        writer_.Write(line.data(), line.data() + line.size());
    } catch (...) {
        // The failure is reported on the console and not through LogError, which would try the
        // file again. The log stays open, so the next message makes a new attempt.
        WriteConsoleLine(error_, "", kWriteFailure);
        WriteToChannel("critical", "", kWriteFailure);
        // With the echo off the debug channel has not had this message yet, so it is sent there
        // now that the file did not take it. With the echo on, LogMessage and LogToFile have
        // already sent it.
        if (echo_ == DebugEcho::Off) WriteToChannel("debug", "", message);
    }
}
