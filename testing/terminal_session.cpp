/*
 * Runs a program behind a pseudo-terminal: the constructor forks it, and everything it shows
 * passes through ReadSome, which appends to shown_. WaitFor searches that whole text from its
 * start, so text that arrived during an earlier call counts at once. WaitForExit keeps reading
 * while it polls for the exit, and sets ended_ once the child is reaped; the destructor kills and
 * reaps only a child that has not reached that state.
 */
#include "testing/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testing_support {

TerminalSession::TerminalSession(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment,
                                 const std::string& folder) {
    // The pointers in argv and envp lead into these strings, so both lists must be complete before
    // the first pointer is taken; a later insertion could move the strings. All of it is prepared
    // before the fork, which leaves the child little more to do than exec.
    std::vector<std::string> texts = {program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    winsize size{};
    size.ws_row = 24;
    size.ws_col = 120;
    child_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (child_ < 0) throw std::runtime_error("forkpty failed");
    if (child_ == 0) {
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // inherited from the test. WaitForExit answers 125 for a bad folder and 127 for a failed
        // exec.
        if (chdir(folder.c_str()) != 0) _exit(125);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
}

TerminalSession::~TerminalSession() {
    if (!ended_ && child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
}

TerminalSession::ReadResult TerminalSession::ReadSome(std::chrono::milliseconds limit) {
    pollfd wait{terminal_, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(limit.count()));
    if (ready < 0 && errno == EINTR) return ReadResult::Nothing;
    if (ready == 0) return ReadResult::Nothing;
    char buffer[4096];
    const ssize_t got = ready > 0 ? read(terminal_, buffer, sizeof buffer) : -1;
    // EIO: the program closed its side of the terminal.
    if (got <= 0) return ReadResult::End;
    shown_.append(buffer, static_cast<std::size_t>(got));
    return ReadResult::Data;
}

bool TerminalSession::WaitFor(std::string_view text, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + limit;
    while (shown_.find(text) == std::string::npos) {
        // A limit of zero searches only what has already been read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0 ||
            ReadSome(std::min(left, std::chrono::milliseconds(100))) == ReadResult::End)
            return shown_.find(text) != std::string::npos;
    }
    return true;
}

void TerminalSession::Type(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(terminal_, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

int TerminalSession::WaitForExit(std::chrono::milliseconds limit) {
    if (ended_) return exitCode_;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + limit;
    int status = 0;
    while (true) {
        // Reading comes before the exit check because a program that fills the terminal's buffer
        // blocks in its write and would not end.
        const ReadResult read = ReadSome(std::chrono::milliseconds(50));
        if (waitpid(child_, &status, WNOHANG) == child_) break;
        if (Clock::now() >= end) {
            kill(child_, SIGKILL);
            waitpid(child_, &status, 0);
            ended_ = true;
            return exitCode_ = -1;
        }
        // After the end of output poll no longer waits, so this pause of 10 ms keeps the loop from
        // spinning until the exit.
        if (read == ReadResult::End) usleep(10'000);
    }
    // What the program wrote just before it ended.
    while (ReadSome(std::chrono::milliseconds(50)) == ReadResult::Data) {
    }
    ended_ = true;
    // An exit with 3 answers 3; an end by SIGINT, signal 2, answers 130.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
}

}  // namespace testing_support
