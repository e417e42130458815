/*
 * Pins down where each kind of logger message ends up: the output stream, the error stream, the
 * log file and the debug channel. The stream tests share a fixture whose logger has no file
 * opened. The file tests open their logger in a scratch directory, write through it and read the
 * bytes back. One of them makes a single write fail to show that logging carries on afterwards.
 * The last test checks only how file names are built from a program path and a date.
 */
#include "history/toollog/tool_logger.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/platform/file_call_faults.h"
#include "history/toollog/tool_log_names.h"
#include "testing/captured_stream.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

// A logger on two captured streams.
class ToolLoggerTest : public ::testing::Test {
protected:
    std::string Out() { return out_.Text(); }
    std::string Err() { return err_.Text(); }

    testing_support::CapturedStream out_;
    testing_support::CapturedStream err_;
    // Declared after the two streams because members are built in order and destroyed in reverse:
    // the logger takes its handles from them and must go first.
    ToolLogger log_{out_.Get(), err_.Get()};
};

// A file-only message leaves the pending dots alone. The next console message first ends the dot
// line on its own stream, so an error puts the line break on the error stream while the output
// stream still ends in a bare dot.
TEST_F(ToolLoggerTest, ProgressDotLineEndsOnTheStreamOfTheNextMessage) {
    log_.PrintProgressDot();
    log_.PrintProgressDot();
    log_.LogToFile("file only");
    EXPECT_EQ(Out(), "..");
    log_.PrintAndLog("after dots");
    EXPECT_EQ(Out(), "..\nafter dots\n");

    log_.PrintProgressDot();
    log_.LogError("broken");
    EXPECT_EQ(Out(), "..\nafter dots\n.");
    EXPECT_EQ(Err(), "\nERROR: broken\n");
}

TEST_F(ToolLoggerTest, LineBreaksOfMessagesReachTheConsoleAsLf) {
    log_.PrintConsoleMessage("one\r\ntwo\r\n");
    // The message's own final break is kept and the logger adds another, hence the empty last
    // line.
    EXPECT_EQ(Out(), "one\ntwo\n\n");
}

// A name from outside may hold any byte: the console and the file show what is not
// text as escapes, and keep the message's lines and its UTF-8.
TEST(ToolLogFileWrites, BytesThatAreNotTextReachConsoleAndFileEscaped) {
    testing_support::ScratchDirectory folder;
    testing_support::CapturedStream out;
    testing_support::CapturedStream err;
    ToolLogger log(out.Get(), err.Get());
    log.Open(FileLocation(folder.Path().string()), "/opt/tool/ferrio");
    ASSERT_TRUE(log.IsOpen());
    using namespace std::string_literals;
    // The s suffix gives strings with a length, so the zero byte in the next message does not cut
    // it short. A lone E9 is not valid UTF-8 and is escaped, whereas C3 A9 is a complete character
    // and stays.
    log.PrintAndLog("Gathering site [caf\xE9 \xC3\xA9t\xC3\xA9\x1B[2J]"s);
    log.LogError("folder \"tools\0sub\":\r\n\tno file"s);
    log.PrintConsoleMessage("console \x07"s);

    EXPECT_EQ(out.Text(), "Gathering site [caf\\xE9 \xC3\xA9t\xC3\xA9\\x1B[2J]\nconsole \\x07\n");
    EXPECT_EQ(err.Text(), "ERROR: folder \"tools\\x00sub\":\n\tno file\n");
    const std::string file = testing_support::ReadBytes(log.GetFileLocation().GetText());
    // The file keeps CR LF where the console shows LF. The leading space separates the message
    // from what precedes it on its line.
    EXPECT_NE(file.find(" Gathering site [caf\\xE9 \xC3\xA9t\xC3\xA9\\x1B[2J]\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find(" ERROR: folder \"tools\\x00sub\":\r\n\tno file\r\n"), std::string::npos)
        << file;
}

// Echo is off at first, so the first message is missing from the capture. Console-only messages
// are not echoed, and an error arrives on the critical channel with its prefix.
TEST_F(ToolLoggerTest, DebugEchoCopiesFileMessagesToTheDebugChannel) {
    testing_support::LogCapture capture({"debug", "critical"});
    log_.PrintAndLog("not echoed");
    log_.SetDebugEcho(DebugEcho::On);
    log_.PrintAndLog("shown");
    log_.LogToFile("filed");
    log_.PrintConsoleMessage("console only");
    log_.LogError("failed");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"debug: shown", "debug: filed",
                                                         "critical: ERROR: failed"}));
}

// A line that cannot be written is reported and kept on the debug channel (once: an
// echoed line is there already); the log stays open, so the next line is written.
TEST(ToolLogFileWrites, AFailedWriteIsReportedAndTheNextLineIsWritten) {
    struct Case {
        DebugEcho echo;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {DebugEcho::Off, {"critical: Failed to write message to log file.", "debug: lost line"}},
        {DebugEcho::On,
         {"debug: lost line", "critical: Failed to write message to log file.",
          "debug: kept line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echo == DebugEcho::On ? "echo" : "no echo");
        testing_support::ScratchDirectory folder;
        testing_support::CapturedStream out;
        testing_support::CapturedStream err;
        ToolLogger log(out.Get(), err.Get());
        log.Open(FileLocation(folder.Path().string()), "/opt/tool/ferrio");
        ASSERT_TRUE(log.IsOpen());
        log.SetDebugEcho(c.echo);
        testing_support::LogCapture capture({"debug", "critical"});
        testing_support::FileCallFaults faults;
        // One failure, starting with the first call: the write of the first message fails and that
        // of the second goes through.
        faults.Fail("PWrite", {.error = EIO, .times = 1, .pathPart = "", .after = 0});
        {
            // Installed after Open and removed before the file is read back, so the fault can hit
            // only the two messages.
            const WindowsPlatform::ScopedFileSystemCalls seam(faults);
            log.PrintAndLog("lost line");
            log.PrintAndLog("kept line");
        }

        EXPECT_EQ(out.Text(), "lost line\nkept line\n");
        EXPECT_EQ(err.Text(), "Failed to write message to log file.\n");
        EXPECT_EQ(capture.Lines(), c.lines);
        EXPECT_TRUE(log.IsOpen());
        const std::string file = testing_support::ReadBytes(log.GetFileLocation().GetText());
        EXPECT_TRUE(file.ends_with(" kept line\r\n")) << file;
        EXPECT_EQ(file.find("lost line"), std::string::npos) << file;
    }
}

TEST(ToolLogNames, StemAndDatesMakeTheFileNames) {
    const Date march5{5, 3, 2024};
    struct Case {
        const char* program;
        const char* file;
    };
    const Case cases[] = {
        {"C:\\Tools\\Tool.exe", "Tool_2024-03-05.log"},
        {"/opt/ferrio/ferrio", "ferrio_2024-03-05.log"},
        {"./ferrio.tar.gz", "ferrio.tar_2024-03-05.log"},
        {"", "Ferrio_2024-03-05.log"},
        {"/opt/.hidden", "Ferrio_2024-03-05.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(ToolLogFileName(ToolLogStem(c.program), march5), c.file);
    }
    EXPECT_EQ(RotatedDebugLogFileName(Date{4, 3, 2024}), "FerrioDebugOut20240304.txt");
}

}  // namespace
