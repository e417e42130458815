/*
 * Runs ReclaimSpace on real folders and compares the result, the files left and the removed lists.
 * The fixture lays out one downloading job and two finished ones with files of distinct sizes, so
 * the freed total shows which files went. The test walks a table of growing needs and rebuilds the
 * files before each row.
 */
#include "net/restartable/space_reclaimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Job 10 is the one downloading; 11 and 12 are finished jobs, 13 has no folder.
class ReclaimSpaceTest : public ::testing::Test {
protected:
    // The test also calls this before each row: it writes back the files the previous row deleted
    // and resets job 11's list to its one line. It removes nothing, so 12/removed would outlast
    // the row that creates it; that row comes last.
    void SetUp() override {
        for (const char* folder : {"10", "11/named", "11/sub", "12"}) {
            fs::create_directories(scratch_.Join(folder));
        }
        WriteBytes(scratch_.Join("10/own"), std::string(500, 'o'));
        WriteBytes(scratch_.Join("11/named/n1"), std::string(300, 'n'));
        WriteBytes(scratch_.Join("11/a"), std::string(100, 'a'));
        WriteBytes(scratch_.Join("11/b"), std::string(50, 'b'));
        WriteBytes(scratch_.Join("11/removed"), "old\n");
        // Where file names are case-sensitive this is a second file, which the comparison that
        // ignores case must spare too.
        WriteBytes(scratch_.Join("11/REMOVED"), "kept as well");
        WriteBytes(scratch_.Join("11/sub/c"), std::string(70, 'c'));
        WriteBytes(scratch_.Join("12/x"), std::string(1000, 'x'));
    }

    // Paths are relative with forward slashes on every platform, and sorted because directory
    // iteration has no fixed order; folders are left out.
    std::vector<std::string> Remaining() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(scratch_.Path())) {
            if (entry.is_regular_file()) {
                names.push_back(fs::relative(entry.path(), scratch_.Path()).generic_string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::ScratchDirectory scratch_;
    FileRetryLog log_;
};

TEST_F(ReclaimSpaceTest, EmptiesFinishedJobsInOrderUntilEnoughIsFree) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> jobs;
        std::uint64_t needed;
        ReclaimResult expected;
        std::vector<std::string> remaining;
        std::string removedListOf11;
    };
    const std::vector<std::string> untouched = {"10/own", "11/REMOVED",  "11/removed", "11/a",
                                                "11/b",   "11/named/n1", "11/sub/c",   "12/x"};
    // In the fourth row 420 falls to 120 after n1, to 20 after a and to 0 after b, which frees
    // 450. The last row frees 300 + 100 + 50 + 1000 = 1450 of 5000 and leaves 3550, so neither the
    // removed lists nor sub/c may count.
    const Case cases[] = {
        {"nothing needed", {11, 12}, 0, {0, 0}, untouched, "old\n"},
        {"own and missing folders are skipped", {10, 13}, 100, {100, 0}, untouched, "old\n"},
        {"the named subfolder goes first",
         {10, 13, 11},
         250,
         {0, 300},
         {"10/own", "11/REMOVED", "11/removed", "11/a", "11/b", "11/sub/c", "12/x"},
         "old\nn1\n"},
        {"then the folder's own files, stopping when enough is free",
         {11, 12},
         420,
         {0, 450},
         {"10/own", "11/REMOVED", "11/removed", "11/sub/c", "12/x"},
         "old\nn1\na\nb\n"},
        {"every job emptied and still short",
         {11, 12},
         5000,
         {3550, 1450},
         {"10/own", "11/REMOVED", "11/removed", "11/sub/c", "12/removed"},
         "old\nn1\na\nb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const ReclaimResult result =
            ReclaimSpace(FileLocation(scratch_.Join("10")), c.jobs, c.needed, log_);
        EXPECT_EQ(result.stillNeeded, c.expected.stillNeeded);
        EXPECT_EQ(result.freed, c.expected.freed);
        std::vector<std::string> expected = c.remaining;
        // The rows are not written in byte order: "11/a" sorts before "11/removed".
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Remaining(), expected);
        EXPECT_EQ(ReadBytes(scratch_.Join("11/removed")), c.removedListOf11);
    }
    // Just the last row gets as far as job 12; the fourth has its bytes before reaching it.
    EXPECT_EQ(ReadBytes(scratch_.Join("12/removed")), "x\n");
}

}  // namespace
