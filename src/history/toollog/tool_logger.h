#pragma once
// The tool log: every user-facing message of the tool goes to the console (standard
// output, errors with "ERROR: " on standard error) and, once Open succeeded, as a line
// "YYYY-MM-DD HH:MM:SS message" (errors "... ERROR: message") ended by CR LF to the
// daily log file in the tool folder, which stays open for the run. Line breaks inside a
// message reach the console as LF; the bytes of a message that are not text (control
// characters, ill-formed UTF-8) reach the console, the file and the debug echo escaped
// as "\x00" (EscapeForDisplay). Any thread: each line is written under one lock.
// Nothing here throws for a console or file failure; failures are reported and the
// run goes on.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>

#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "foundation/files/file_location.h"

enum class ConsoleOutput { Off, On };
enum class DebugEcho { Off, On };

class ToolLogger {
public:
    // The streams must outlive the logger.
    ToolLogger(std::FILE* output, std::FILE* error);
    ToolLogger(const ToolLogger&) = delete;
    ToolLogger& operator=(const ToolLogger&) = delete;

    // The process-wide logger on standard output and standard error, alive until the
    // process ends.
    static ToolLogger& Instance();

    // Opens (or creates) today's log file "{stem}_YYYY-MM-DD.log" in the folder for
    // appending. A failure leaves the log closed and says so on the error stream; a file
    // that another run holds locked is named as such on the line before.
    void Open(const FileLocation& toolFolder, std::string_view programPath);
    bool IsOpen() const { return open_; }
    // Whether the last Open failed because another run of the tool holds the file.
    bool IsHeldByAnotherRun() const { return heldByAnotherRun_; }
    const FileLocation& GetFileLocation() const { return fileLocation_; }

    // Every message that reaches the file also goes to the "debug" channel.
    void SetDebugEcho(DebugEcho echo) { echo_ = echo; }

    void PrintAndLog(std::string_view message) { LogMessage(ConsoleOutput::On, message); }
    void LogMessage(ConsoleOutput console, std::string_view message);
    // The file only; a pending progress line stays pending.
    void LogToFile(std::string_view message);
    // Also "ERROR: " + message on the "critical" channel.
    void LogError(std::string_view message);
    // Standard output only, nothing in the file.
    void PrintConsoleMessage(std::string_view message);
    // "." without a line break: the console line stays pending until the next message.
    void PrintProgressDot();

private:
    enum class LineKind { Message, Error };

    void EndPendingLine(std::FILE* stream);
    static void WriteConsoleLine(std::FILE* stream, std::string_view prefix,
                                 std::string_view message);
    void EchoToDebug(std::string_view message);
    void WriteFileLine(LineKind kind, std::string_view message);

    std::FILE* output_;
    std::FILE* error_;
    std::recursive_mutex lineMutex_;
    bool open_ = false;
    bool heldByAnotherRun_ = false;
    bool dotPending_ = false;
    DebugEcho echo_ = DebugEcho::Off;
    FileLocation fileLocation_;
    WindowsPlatform::FileWritingPath file_;
    FileWriter writer_;
};

// The process-wide logger's operations, as the rest of the tool calls them.
inline void OpenToolLog(const FileLocation& toolFolder, std::string_view programPath) {
    ToolLogger::Instance().Open(toolFolder, programPath);
}
inline void PrintAndLog(std::string_view message) { ToolLogger::Instance().PrintAndLog(message); }
inline void LogToFile(std::string_view message) { ToolLogger::Instance().LogToFile(message); }
inline void LogError(std::string_view message) { ToolLogger::Instance().LogError(message); }
inline void PrintConsoleMessage(std::string_view message) {
    ToolLogger::Instance().PrintConsoleMessage(message);
}
inline void PrintProgressDot() { ToolLogger::Instance().PrintProgressDot(); }
