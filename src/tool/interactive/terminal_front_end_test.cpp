/*
 * Runs the terminal front end against a real pseudo-terminal, since the folder prompt insists on a
 * terminal, and captures the output and progress streams to compare their text. The tests type an
 * answer before they ask for it: the terminal holds the bytes until the front end reads them, so
 * one thread is enough. A pipe takes the terminal's place where the prompt must refuse, and a
 * signal sent to the process itself plays the part of Ctrl-C.
 */
#include "tool/interactive/terminal_front_end.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "foundation/files/file_io_error.h"
#include "testing/captured_stream.h"
#include "testing/scratch_directory.h"

namespace {

// A pseudo-terminal whose input side the front end reads, with its screen in files.
class TerminalFrontEndTest : public ::testing::Test {
protected:
    // `typing_` is the master end, where a user's keys go in, and `reading_` the slave end, which
    // counts as a terminal. If no pair can be opened, `input_` stays null, and the prompt test
    // checks for that before using it.
    TerminalFrontEndTest() {
        if (openpty(&typing_, &reading_, nullptr, nullptr, nullptr) == 0)
            input_ = fdopen(reading_, "r");
    }
    ~TerminalFrontEndTest() override {
        // Closing the stream also closes `reading_`, which it took over, so that descriptor must
        // not be closed a second time.
        if (input_ != nullptr) std::fclose(input_);
        if (typing_ >= 0) close(typing_);
    }
    void Type(const std::string& text) {
        ASSERT_EQ(write(typing_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int typing_ = -1;
    int reading_ = -1;
    std::FILE* input_ = nullptr;
    testing_support::CapturedStream output_;
    testing_support::CapturedStream progress_;
};

TEST_F(TerminalFrontEndTest, MessageBoxesShowTheTitleWithTheIconWord) {
    TerminalFrontEnd frontEnd(input_, output_.Get(), progress_.Get());
    frontEnd.ShowMessage("Done.", MessageIcon::None);
    frontEnd.ShowMessage("Some sites failed.", MessageIcon::Warning);
    frontEnd.ShowMessage("Error: no folder", MessageIcon::Error);
    EXPECT_EQ(output_.Text(),
              "[Norlund Corvane Ferrio Tool]\nDone.\n"
              "[Norlund Corvane Ferrio Tool] Warning\nSome sites failed.\n"
              "[Norlund Corvane Ferrio Tool] Error\nError: no folder\n");
}

// A message may name what came from outside: its control bytes and bytes that are not UTF-8
// reach the screen escaped, its lines and UTF-8 names as they are.
TEST_F(TerminalFrontEndTest, MessagesShowBytesThatAreNotTextEscaped) {
    TerminalFrontEnd frontEnd(input_, output_.Get(), progress_.Get());
    // The length is given because the text holds a NUL: built from the literal alone, the string
    // would end after the 14 bytes up to \xe9. The lone \xe9 is not valid UTF-8 and is expected as
    // "\xE9", while the pair \xc3\xa9 is and passes unchanged.
    frontEnd.ShowMessage(std::string("No folder caf\xe9\0\x1b[2J\nnor caf\xc3\xa9", 29),
                         MessageIcon::Error);
    EXPECT_EQ(output_.Text(),
              "[Norlund Corvane Ferrio Tool] Error\n"
              "No folder caf\\xE9\\x00\\x1B[2J\nnor caf\xc3\xa9\n");
}

TEST_F(TerminalFrontEndTest, FolderPromptTakesAnExistingFolderAndCancelsOnNothing) {
    ASSERT_NE(input_, nullptr) << "no pseudo-terminal";
    testing_support::ScratchDirectory chosen;
    const std::string folder = chosen.Path().string();
    struct Case {
        const char* name;
        std::string typed;
        // nullopt: the prompt is cancelled.
        std::optional<std::string> answer;
        // What appears between the first prompt and its repetition; empty when the prompt is shown
        // once.
        std::string shown;
    };
    // The final separator must be gone from the result, so both of the first two cases expect the
    // same folder. The byte \x04 is Ctrl-D: on an empty line the terminal turns it into a read of
    // zero bytes, which the front end takes as end of input.
    const Case cases[] = {
        {"a folder", folder + "\n", folder, ""},
        {"a folder with a final separator", folder + "/\n", folder, ""},
        {"a missing folder, then a folder", "/no/such/folder\n" + folder + "\n", folder,
         "There is no folder /no/such/folder.\n"},
        {"an empty answer", "\n", std::nullopt, ""},
        {"end of input", "\x04", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one terminal, and each uses up what it typed; the output is captured
        // anew, so the comparison covers the text of one case.
        testing_support::CapturedStream output;
        TerminalFrontEnd frontEnd(input_, output.Get(), progress_.Get());
        Type(c.typed);
        const std::string prompt = "Choose a folder.\nFolder (an empty answer cancels): ";
        if (c.answer) {
            EXPECT_EQ(frontEnd.BrowseForFolder("Choose a folder.").GetText(), *c.answer);
        } else {
            EXPECT_THROW(static_cast<void>(frontEnd.BrowseForFolder("Choose a folder.")),
                         UserCancelled);
        }
        // The typed text is not expected here: the terminal echoes it to the master end, not to
        // the output stream. For the missing folder the whole is prompt, message, prompt.
        std::string expected = prompt;
        if (!c.shown.empty()) expected += c.shown + prompt;
        EXPECT_EQ(output.Text(), expected);
    }
}

TEST_F(TerminalFrontEndTest, FolderPromptWithoutATerminalNeedsOne) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // A usable answer is already waiting in the pipe, so the exception can only come from the
    // terminal check and not from a lack of input.
    ASSERT_EQ(write(pipeEnds[1], "/tmp\n", 5), 5);
    std::FILE* piped = fdopen(pipeEnds[0], "r");
    TerminalFrontEnd frontEnd(piped, output_.Get(), progress_.Get());
    EXPECT_THROW(static_cast<void>(frontEnd.BrowseForFolder("Choose a folder.")),
                 FolderPromptNeedsTerminal);
    // The refusal comes before anything is written, so no prompt shows that nobody could answer.
    EXPECT_EQ(output_.Text(), "");
    std::fclose(piped);
    close(pipeEnds[1]);
}

TEST_F(TerminalFrontEndTest, ProgressRunsTheOperationAndPassesOnItsEnd) {
    TerminalFrontEnd frontEnd(input_, output_.Get(), progress_.Get());
    bool ran = false;
    frontEnd.RunWithProgress("Working...", ProgressKind::Fraction,
                             [&ran](ProgressReceiver& progress, Interruptor& interruptor) {
                                 // The operation reports no more than 0.5, so the "100%" expected
                                 // below shows that a normal end completes the display.
                                 progress.ReportProgress(0.5);
                                 // With no key pressed this must return; if it threw, `ran` would
                                 // stay false.
                                 interruptor.CheckInterrupt();
                                 ran = true;
                             });
    EXPECT_TRUE(ran);
    const std::string shown = progress_.Text();
    EXPECT_NE(shown.find("Norlund Corvane Ferrio Tool\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("100% Working..."), std::string::npos) << shown;

    // A failure arrives as its own class, with its message.
    try {
        frontEnd.RunWithProgress(
            "Failing...", ProgressKind::Marquee,
            [](ProgressReceiver&, Interruptor&) { throw FilePermissionError("/srv/inbox", 5); });
        ADD_FAILURE() << "no exception";
    } catch (const FilePermissionError& error) {
        // Reached only if the exception kept its class on the way out; one passed on as a base
        // class would not match this handler.
        EXPECT_EQ(error.GetFirstPath(), "/srv/inbox");
    }
}

TEST_F(TerminalFrontEndTest, CtrlCStopsTheOperationAtItsNextCheck) {
    TerminalFrontEnd frontEnd(input_, output_.Get(), progress_.Get());
    int checks = 0;
    EXPECT_THROW(
        frontEnd.RunWithProgress("Waiting for Cancel...", ProgressKind::Marquee,
                                 [&checks](ProgressReceiver&, Interruptor& interruptor) {
                                     // The signal goes to the whole process. It relies on the
                                     // front end handling SIGINT while the operation runs, since
                                     // the default action would end the test program.
                                     kill(getpid(), SIGINT);
                                     // Bounded, so that a Cancel that never arrives fails the test.
                                     for (; checks < 500; ++checks) {
                                         interruptor.CheckInterrupt();
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     }
                                 }),
        StopRequest);
    // The full loop sleeps 500 times 10 ms, about 5 seconds; a count below 500 shows that a check
    // threw before the loop ran out.
    EXPECT_LT(checks, 500);
}

}  // namespace
