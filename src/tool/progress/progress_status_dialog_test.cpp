#include "tool/progress/progress_status_dialog.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A display on an in-memory stream, which is no terminal.
class PlainDisplayTest : public ::testing::Test {
protected:
    ~PlainDisplayTest() override {
        std::fclose(stream_);
        std::free(text_);
    }
    std::string Text() {
        std::fflush(stream_);
        return std::string(text_, size_);
    }

    char* text_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_ = open_memstream(&text_, &size_);
};

TEST_F(PlainDisplayTest, CompletionEndsTheDisplayAndShowsTheFullBar) {
    CProgressStatusDialog dialog("Importing", stream_);
    const int result = RunOperationWithProgress(dialog, [&] {
        dialog.SetDetailText("Moving archives");
        dialog.ReportProgress(0.999);
        std::this_thread::sleep_for(250ms);
        EXPECT_FALSE(dialog.GetInterruptor().IsStopRequested());
        dialog.ReportProgress(1.0);
    });
    EXPECT_EQ(result, CProgressStatusDialog::kCompleted);
    const std::string text = Text();
    EXPECT_TRUE(text.starts_with("Importing\n")) << text;
    EXPECT_NE(text.find("]  99% Moving archives\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("] 100% Moving archives\n")) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << "plain lines, no redrawing";
}

TEST_F(PlainDisplayTest, AStatusShowsBytesThatAreNotTextEscaped) {
    CProgressStatusDialog dialog("Gathering", stream_);
    RunOperationWithProgress(dialog, [&] {
        dialog.SetDetailText(std::string("Site caf\xe9\x1b[2J", 13));
        dialog.ReportProgress(1.0);
    });
    const std::string text = Text();
    EXPECT_TRUE(text.ends_with("] 100% Site caf\\xE9\\x1B[2J\n")) << text;
}

TEST_F(PlainDisplayTest, OperationThatFailsStillEndsTheDisplay) {
    CProgressStatusDialog dialog("", stream_);
    EXPECT_THROW(RunOperationWithProgress(dialog, [] { throw StopRequest(); }), StopRequest);
}

// Runs the display in a child on a pseudo-terminal; the test types Ctrl-C once the status
// and the bar are on the screen and times how long the operation takes to stop. Each wait
// has a minute of patience of its own, so that a slow start leaves the stop its time.
TEST(TerminalDisplay, CtrlCStopsTheOperationThroughTheInterruptor) {
    constexpr int kStopped = 3;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        CProgressStatusDialog dialog("Test operation", stderr);
        try {
            RunOperationWithProgress(dialog, [&] {
                dialog.SetDetailText("Copying test files");
                dialog.ReportProgress(0.42);
                for (;;) {
                    dialog.GetInterruptor().CheckInterrupt();
                    std::this_thread::sleep_for(5ms);
                }
            });
        } catch (const StopRequest&) {
            _exit(kStopped);
        }
        _exit(1);
    }
    std::string screen;
    const auto readScreen = [&](std::chrono::milliseconds wait) {
        pollfd input{terminal, POLLIN, 0};
        if (poll(&input, 1, static_cast<int>(wait.count())) > 0) {
            char buffer[1024];
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got > 0) screen.append(buffer, static_cast<std::size_t>(got));
        }
    };
    const auto shownBy = std::chrono::steady_clock::now() + 1min;
    while (screen.find("42% Copying test files") == std::string::npos &&
           std::chrono::steady_clock::now() < shownBy) {
        readScreen(100ms);
    }
    EXPECT_NE(screen.find("Test operation"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\r[" + std::string(16, '#') + std::string(24, '.') +
                          "]  42% Copying test files"),
              std::string::npos)
        << screen;

    const char ctrlC = '\x03';
    const auto typed = std::chrono::steady_clock::now();
    ASSERT_EQ(write(terminal, &ctrlC, 1), 1);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() < typed + 1min) {
        readScreen(5ms);
    }
    const auto stoppedAfter = std::chrono::steady_clock::now() - typed;
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(terminal);
    ASSERT_TRUE(WIFEXITED(status)) << "the operation did not stop, or Ctrl-C ended the process";
    EXPECT_EQ(WEXITSTATUS(status), kStopped);
    // Heeded at the operation's next check, the key stops it within milliseconds; ten
    // seconds leave a loaded machine its delays and still fail a stop that waits for more.
    EXPECT_LT(stoppedAfter, 10s);
}

}  // namespace
