#pragma once
// A program run on a pseudo-terminal of its own, as a user at a terminal would run it:
// the test reads what the program shows (standard output and standard error together,
// with the terminal's CR LF line ends), types lines and Ctrl-C, and waits for the exit.
// The program starts in the given folder with exactly the given environment. Tests
// only; one thread.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TerminalSession {
public:
    // Starts the program (a path) with its arguments; std::runtime_error when it cannot.
    TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, const std::string& folder);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads until the text has been shown or the time is up; answers whether it was.
    bool WaitFor(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Everything shown so far.
    const std::string& Shown() const { return shown_; }

    void Type(std::string_view text);
    // The terminal's interrupt character, which the terminal turns into SIGINT.
    void PressCtrlC() { Type("\x03"); }

    // Reads what remains, waits for the program and answers its exit code (128 + the
    // signal when a signal ended it); -1 when it did not end in time and was killed.
    int WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    enum class ReadResult { Data, Nothing, End };
    // Reads what arrives within the time.
    ReadResult ReadSome(std::chrono::milliseconds limit);

    int terminal_ = -1;
    pid_t child_ = -1;
    std::string shown_;
    int exitCode_ = -1;
    bool ended_ = false;
};

}  // namespace testing_support
