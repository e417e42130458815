// The tool log and the debug log as a run of the built program leaves them.
#include <gtest/gtest.h>
#include <time.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ReadWholeFile;
using tool_test_support::ToolFolder;

std::string TodayUTC() {
    const time_t now = time(nullptr);
    tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

TEST(ToolLogFile, DailyFileTakesMessagesAndErrorsAsCrLfLines) {
    ToolFolder folder;
    folder.Run({"-timeout", "29"});
    folder.Run({"-run"});
    const std::string log = ReadWholeFile(folder.Join("ferrio_" + TodayUTC() + ".log"));
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
    // Both runs appended to one file; every line ends in CR LF.
    EXPECT_TRUE(std::regex_search(
        log, std::regex(stamp + R"(Timeout value 29 is out of range \(30 to 3600\)\.\r\n)")))
        << log;
    EXPECT_TRUE(std::regex_search(
        log, std::regex(stamp + "ERROR: -run specified but FerrioResponse does not exist\\.")))
        << log;
    EXPECT_TRUE(log.ends_with("\r\n"));
    EXPECT_EQ(log.find("\r\r"), std::string::npos);
    // The usage hint is console text only.
    EXPECT_EQ(log.find("For usage and options"), std::string::npos);
}

TEST(ToolLogFile, ProxyPasswordNeverReachesTheLog) {
    ToolFolder folder;
    folder.Run({"-download", "-file", "f", "-proxy", "user:secret@proxy:port"});
    const std::string log = ReadWholeFile(folder.Join("ferrio_" + TodayUTC() + ".log"));
    EXPECT_NE(log.find("Invalid proxy format proxy:port."), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

TEST(ToolLogFile, DebugEchoesMessagesIntoTheDebugLog) {
    const std::string echoed = " -- ERROR: Invalid proxy format h:x. Valid format";
    struct Case {
        const char* option;
        bool echo;
    };
    for (const Case c : {Case{"-debug", true}, Case{"-v", false}}) {
        SCOPED_TRACE(c.option);
        ToolFolder folder;
        folder.Run({c.option, "-download", "-file", "f", "-proxy", "h:x"});
        const std::string debugLog = ReadWholeFile(folder.Join("FerrioDebugOut.txt"));
        EXPECT_NE(debugLog.find(" -- (debug log messages enabled)\r\n"), std::string::npos);
        EXPECT_NE(debugLog.find(" -- ERROR: Execution Terminated.\r\n"), std::string::npos);
        EXPECT_EQ(debugLog.find(echoed) != std::string::npos, c.echo) << debugLog;
    }
}

// The longest retentions the command line takes reach past the start of the calendar:
// they keep every log, today's as well as one of 1990.
TEST(ToolLogFile, TheLongestRetentionsKeepEveryLog) {
    ToolFolder folder;
    const std::vector<std::string> oldLogs = {"ferrio_1990-01-01.log",
                                              "FerrioDebugOut19900101.txt"};
    for (const std::string& name : oldLogs) {
        testing_support::RunProgramChecked(
            {"touch", "-d", "1990-01-01 12:00 UTC", folder.Join(name).string()});
    }

    const tool_test_support::ProgramResult result =
        folder.Run({"-logretention", "2147483647", "-dlr", "2147483647", "-status"});

    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const std::string& name : {oldLogs[0], oldLogs[1], "ferrio_" + TodayUTC() + ".log",
                                    std::string("FerrioDebugOut.txt")}) {
        EXPECT_TRUE(std::filesystem::exists(folder.Join(name))) << name;
    }
}

}  // namespace
