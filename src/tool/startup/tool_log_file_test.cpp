// The tool log and the debug log as a run of the built program leaves them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::RunAs;
using tool_test_support::ToolFolder;

// Gives the date that stands in the tool log's name, ferrio_YYYY-MM-DD.log. It is taken from the
// UTC clock with gmtime_r, so the tests look for the same name whatever time zone the machine is
// set to.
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
    // This pattern stops at the first full stop, without a line end, because the message goes on
    // in the same line with advice on -remotedir.
    EXPECT_TRUE(std::regex_search(
        log, std::regex(stamp + "ERROR: -run specified but FerrioResponse does not exist\\.")))
        << log;
    EXPECT_TRUE(log.ends_with("\r\n"));
    // A CR LF whose LF was turned into CR LF once more would read CR CR LF, which the check above
    // would let through.
    EXPECT_EQ(log.find("\r\r"), std::string::npos);
    // The usage hint is console text only.
    EXPECT_EQ(log.find("For usage and options"), std::string::npos);
}

// Lines are appended, never rewritten: what the first run of a day wrote begins the file
// after the second.
TEST(ToolLogFile, TwoRunsOfOneDayAppendToOneFile) {
    ToolFolder folder;
    const std::filesystem::path log = folder.Join("ferrio_" + TodayUTC() + ".log");
    folder.Run({"-run"});
    const std::string first = ReadWholeFile(log);
    folder.Run({"-timeout", "29"});
    const std::string both = ReadWholeFile(log);
    EXPECT_TRUE(both.starts_with(first)) << both;
    // The search starts where the first run's text ended, so only a line that the second run added
    // can match.
    EXPECT_NE(both.find("Timeout value 29", first.size()), std::string::npos) << both;
    std::size_t banners = 0;
    // Going on from at + 1 steps off the match just found; searching from at again would find the
    // same banner without end.
    for (std::size_t at = both.find(" Norlund Corvane Ferrio Tool\r\n"); at != std::string::npos;
         at = both.find(" Norlund Corvane Ferrio Tool\r\n", at + 1)) {
        ++banners;
    }
    EXPECT_EQ(banners, 2u) << both;
}

// A rotation that fails is reported and the run goes on; the debug logs, rotated second,
// are then left as they are.
TEST(ToolLogFile, AFailedRotationIsReportedAndTheRunGoesOn) {
    // Looked up once, before the cases, because the first case's lambda holds a reference to it
    // and the loop needs its user id as well.
    const std::optional<passwd> nobody = tool_test_support::NobodyAccount();
    struct Case {
        const char* name;
        // Makes the old tool log's deletion fail; false when this machine cannot.
        std::function<bool(ToolFolder&)> arrange;
        RunAs as;
        std::string error;
    };
    const Case cases[] = {
        {"a file error",
         [&](ToolFolder& folder) {
             if (!nobody || geteuid() != 0) return false;
             // A shared folder: others' files in it are theirs to delete.
             std::filesystem::permissions(folder.Path(), std::filesystem::perms(01777));
             return true;
         },
         RunAs::Nobody,
         "File I/O error occured during log rotation: 5 File error \"class FilePermissionError\" "
         "on \"{log}\" : \"Windows Error 0x5: Access is denied.\""},
        {"any other failure",
         [](ToolFolder& folder) {
             folder.AddEnvironment(std::string("LD_PRELOAD=") + FERRIO_CALL_FAULT_PRELOAD);
             // The value is a piece of the old tool log's name but not of the debug log's, so a
             // debug log that survives shows that rotation stopped, not that its deletion failed
             // too.
             folder.AddEnvironment("FERRIO_TEST_UNLINK_THROWS=ferrio_1990");
             return true;
         },
         RunAs::Root, "Error occured during log rotation: injected fault in unlink of {log}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder folder;
        if (!c.arrange(folder)) {
            std::cout << "skipped " << c.name << ": needs root and the user \"nobody\"\n";
            continue;
        }
        const std::filesystem::path oldLog = folder.Join("ferrio_1990-01-01.log");
        const std::filesystem::path oldDebugLog = folder.Join("FerrioDebugOut19900101.txt");
        for (const std::filesystem::path& name : {oldLog, oldDebugLog}) {
            testing_support::RunProgramChecked(
                {"touch", "-d", "1990-01-01 12:00 UTC", name.string()});
        }
        // In a folder with the sticky bit, a user who does not own the folder may delete just
        // their own files. Giving the debug log to nobody means that run could delete it, so its
        // survival shows that rotation did not get to it. The group, given as -1, stays as it was.
        if (nobody) {
            ASSERT_EQ(chown(oldDebugLog.c_str(), nobody->pw_uid, -1), 0);
        }
        std::string error = c.error;
        error.replace(error.find("{log}"), 5, oldLog.string());

        const ProgramResult result = folder.Run({"-status"}, c.as);

        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, std::string(tool_test_support::kBanner) +
                                  "Site Manager Not Initialized.\nOperation successfully "
                                  "completed.\n");
        EXPECT_EQ(result.err, "ERROR: " + error + "\n");
        EXPECT_NE(ReadWholeFile(folder.Join("ferrio_" + TodayUTC() + ".log"))
                      .find(" ERROR: " + error + "\r\n"),
                  std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(oldLog));
        EXPECT_TRUE(std::filesystem::exists(oldDebugLog)) << "the debug logs were not rotated";
    }
}

// The lock that a running tool holds on its log file for the whole run, taken here as
// that run would take it.
class LogFileOfARunningTool {
public:
    // O_CREAT makes the day's log when no run has done so yet. O_CLOEXEC keeps the programs
    // started by the test from inheriting the descriptor, which would give them a share in the
    // lock and could hold it past this object's life.
    explicit LogFileOfARunningTool(const std::filesystem::path& path)
        : descriptor_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
    ~LogFileOfARunningTool() { close(descriptor_); }
    LogFileOfARunningTool(const LogFileOfARunningTool&) = delete;
    LogFileOfARunningTool& operator=(const LogFileOfARunningTool&) = delete;

    // LOCK_NB makes a taken lock return false at once instead of waiting. A descriptor of -1, left
    // by a failed open, also gives false. Closing the descriptor is what releases the lock.
    [[nodiscard]] bool Lock() const { return flock(descriptor_, LOCK_EX | LOCK_NB) == 0; }

private:
    int descriptor_;
};

// Two runs in one tool folder would change the same history, request and response: while
// one runs, every road of another, the interactive mode's too, is refused before it
// changes anything, and says why, though the folder is writable.
TEST(ToolLogFile, AnotherRunInTheToolFolderRefusesEveryRoad) {
    ToolFolder folder;
    // The inputs that the roads ask for are put in place, so that a refusal can come from the lock
    // alone and not from a missing file.
    std::ofstream(folder.Join("sites.txt")) << "\n";
    std::ofstream(folder.Join("files.txt")) << "\n";
    std::ofstream(folder.Join("FerrioResponse")) << "";
    const std::filesystem::path log = folder.Join("ferrio_" + TodayUTC() + ".log");
    const std::string refusal =
        "The log file " + log.string() + " is held by another run of the tool in " + folder.Path() +
        ".\nFile IO Error occured during message logging initialization failed. No log file "
        "will be written. Reason: 32 File error \"class FileIOError\" on \"" +
        log.string() +
        "\" : \"Windows Error 0x20: The process cannot access the file because it is being "
        "used by another process.\"\nERROR: Another run of the tool is using the tool folder " +
        folder.Path() + ": run the tool again when that run has ended.\n";
    struct Case {
        std::vector<std::string> arguments;
        bool terminal;
    };
    const Case cases[] = {
        {{"-run"}, false},
        {{"-remotedir", "out"}, false},
        {{"-site", "sites.txt"}, false},
        {{"-download", "-file", "files.txt"}, false},
        {{"-resync"}, false},
        {{"-status"}, false},
        {{"-cligather"}, false},
        {{}, true},
    };
    {
        // The inner block bounds the lock: its end closes the file, and the run after it finds the
        // log free.
        const LogFileOfARunningTool running(log);
        ASSERT_TRUE(running.Lock());
        for (const Case& c : cases) {
            // front() must not be called on an empty vector, which is how the interactive mode is
            // given.
            SCOPED_TRACE(c.arguments.empty() ? "the interactive mode" : c.arguments.front());
            const ProgramResult result =
                c.terminal ? folder.RunOnTerminal(c.arguments) : folder.Run(c.arguments);
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.out, tool_test_support::kBanner);
            EXPECT_EQ(result.err, refusal);
        }
        // Traces that a road which got through could leave: the folder that -remotedir names, the
        // database and the debug log.
        for (const char* made : {"out", "Ferrio.db", "FerrioDebugOut.txt"}) {
            EXPECT_FALSE(std::filesystem::exists(folder.Join(made))) << made;
        }
        EXPECT_TRUE(std::filesystem::exists(folder.Join("FerrioResponse")));
    }
    // The same folder is used again, so success here shows that the refusals left nothing behind
    // that would stop a later run.
    const ProgramResult after = folder.Run({"-status"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.err, "");
}

// The port is not a number, so the run rejects the proxy and reports it, which is when the
// password could slip out. The message must be found first: an empty log would also hold no
// secret.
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
    // The same failing command is run with both options. Both must open the debug log and note the
    // end of the run there; only with -debug does the tool's own message appear in it as well.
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

    // 2147483647 is the largest signed 32-bit value; as days it is about 5.9 million years, so a
    // cut-off counted back from today lies far before year 1. -status gives the run a road that
    // ends with 0.
    const tool_test_support::ProgramResult result =
        folder.Run({"-logretention", "2147483647", "-dlr", "2147483647", "-status"});

    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const std::string& name : {oldLogs[0], oldLogs[1], "ferrio_" + TodayUTC() + ".log",
                                    std::string("FerrioDebugOut.txt")}) {
        EXPECT_TRUE(std::filesystem::exists(folder.Join(name))) << name;
    }
}

}  // namespace
