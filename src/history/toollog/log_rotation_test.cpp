/*
 * Runs the rotations on real files in a scratch directory, with made-up last write times and a
 * fixed clock, and compares the names left behind. Because the clock is passed in, the outcome
 * does not depend on the day the tests run. The retention table covers both ordinary lengths and
 * those whose microseconds would overflow.
 */
#include "history/toollog/log_rotation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "data/directories/file_item.h"
#include "testing/scoped_time_zone.h"
#include "testing/scratch_directory.h"

namespace {

constexpr TimeInterval kHour = 3'600'000'000;
constexpr TimeInterval kDay = 24 * kHour;
// 2024-03-05 12:00:00 UTC, the clock the rotations are given.
constexpr TimeInterval kNow = 1'709'640'000'000'000;
// 1990-01-01 12:00:00 UTC.
constexpr TimeInterval kLongAgo = kNow - 12'482 * kDay;

class LogRotationTest : public ::testing::Test {
protected:
    void MakeFile(const std::string& name, TimeInterval lastWrite) {
        // Each file holds its own original name, so a test can tell a moved file from one that
        // already had the target name.
        std::ofstream(folder_.Join(name)) << name;
        FileItem(FileLocation(folder_.Join(name))).SetModificationTime(lastWrite);
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    FileLocation Folder() const { return FileLocation(folder_.Path().string()); }

    // Debug logs rotate by local day, so the zone is pinned to UTC to make the days agree with the
    // UTC times above.
    testing_support::ScopedTimeZone zone_{"UTC"};
    testing_support::ScratchDirectory folder_;
};

// With one day of retention the file written 23 hours ago stays and the one of 25 hours ago goes.
// The two files of 90 days stay because the pattern "Tool_*.log" matches neither the other stem
// nor the .txt file.
TEST_F(LogRotationTest, ToolLogsOlderThanTheRetentionGo) {
    MakeFile("Tool_2024-03-05.log", kNow);
    MakeFile("Tool_2024-03-04.log", kNow - kDay + kHour);
    MakeFile("Tool_2024-03-03.log", kNow - kDay - kHour);
    MakeFile("Other_2024-01-01.log", kNow - 90 * kDay);
    MakeFile("Tool_notes.txt", kNow - 90 * kDay);

    RotateToolLogs(Folder(), "/opt/tools/Tool.exe", 0, kNow);
    EXPECT_EQ(Names().size(), 5u) << "a retention of 0 keeps every file";

    RotateToolLogs(Folder(), "/opt/tools/Tool.exe", 1, kNow);
    EXPECT_EQ(Names(), (std::set<std::string>{"Tool_2024-03-05.log", "Tool_2024-03-04.log",
                                              "Other_2024-01-01.log", "Tool_notes.txt"}));
}

TEST_F(LogRotationTest, DebugLogOfAnEarlierDayMovesAsideAndOldCopiesGo) {
    MakeFile("FerrioDebugOut.txt", kNow - kDay);
    MakeFile("FerrioDebugOut20240304.txt", kNow - 3 * kDay);
    MakeFile("FerrioDebugOut20240220.txt", kNow - 14 * kDay);

    RotateDebugLogs(Folder(), 10, kNow);
    // Yesterday's log replaced the older file of that name; the one of 14 days ago went.
    EXPECT_EQ(Names(), (std::set<std::string>{"FerrioDebugOut20240304.txt"}));
    // The name alone would not prove the replacement, since a file called that existed before. The
    // content shows that this is the former "FerrioDebugOut.txt".
    std::ifstream moved(folder_.Join("FerrioDebugOut20240304.txt"));
    std::string text;
    moved >> text;
    EXPECT_EQ(text, "FerrioDebugOut.txt");
}

TEST_F(LogRotationTest, DebugLogOfTodayStays) {
    // Eleven hours before noon is 01:00 of the same day, so the log is not moved.
    MakeFile("FerrioDebugOut.txt", kNow - 11 * kHour);
    RotateDebugLogs(Folder(), 10, kNow);
    EXPECT_EQ(Names(), (std::set<std::string>{"FerrioDebugOut.txt"}));
}

// However many days a retention names, the logs written since it began stay and the
// older ones go; a retention reaching past the start of the calendar keeps every log.
TEST_F(LogRotationTest, RetentionOfAnyLengthKeepsTheLogsWithinIt) {
    const std::set<std::string> today = {"Tool_2024-03-05.log", "FerrioDebugOut.txt"};
    const std::set<std::string> all = {"Tool_2024-03-05.log", "FerrioDebugOut.txt",
                                       "Tool_1990-01-01.log", "FerrioDebugOut19900101.txt"};
    // The old files are 12,482 days old: 12,000 days of retention drop them and 20,000 keep them.
    // 106,751,992 days times 86,400,000,000 is just above the largest signed 64-bit value, and one
    // day fewer would still fit.
    const struct {
        const char* name;
        std::int32_t days;
        std::set<std::string> kept;
    } cases[] = {
        {"one day", 1, today},
        {"back to 1991", 12'000, today},
        {"back to 1969", 20'000, all},
        {"the fewest days whose microseconds pass 64 bits", 106'751'992, all},
        {"the most days the command line takes", 2'147'483'647, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : all) {
            // Every case writes all four files anew, because an earlier case may have deleted
            // some. Today's debug log is one hour old, so it keeps its name.
            MakeFile(name, today.contains(name) ? kNow - kHour : kLongAgo);
        }

        RotateToolLogs(Folder(), "/opt/tools/Tool.exe", c.days, kNow);
        RotateDebugLogs(Folder(), c.days, kNow);

        EXPECT_EQ(Names(), c.kept);
    }
}

}  // namespace
