/*
 * Checks the free-space rule at its boundaries, both through CheckSpaceForDownload, with its
 * exception and log output, and through the bare sum of RequiredSpace.
 */
#include "tool/downloadops/space_rule.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "testing/captured_stream.h"

namespace {

constexpr std::uint64_t kBytesPerMiB = 1'048'576;

TEST(SpaceRuleTest, RefusesOnlyWhenTheContentAndItsAllowanceExceedTheFreeSpace) {
    struct Case {
        const char* name;
        DownloadTotals totals;
        std::uint64_t available;
        // The refusal's message, or nothing when the space is enough.
        std::optional<std::string> refusal;
    };
    // The totals are {distinct files, bytes}. Ten files need 10,000 + 10 x 300 = 13,000 bytes, so
    // 12,999 is refused although both sizes show as 0MB. 1,572,863 is one byte below 1.5 MiB and
    // shifts down to 1. In the last row the sum stays at the maximum, one more than is available,
    // and both figures round to the same number of MiB.
    const std::vector<Case> cases = {
        {"ten files of 1,000 bytes with 13,000 free", {10, 10'000}, 13'000, std::nullopt},
        {"ten files of 1,000 bytes one byte short",
         {10, 10'000},
         12'999,
         "Required=0MB, Avaiable=0MB"},
        {"three MiB files with only their content size free",
         {3, 3 * kBytesPerMiB},
         3 * kBytesPerMiB,
         "Required=3MB, Avaiable=3MB"},
        {"three MiB files with their allowance free",
         {3, 3 * kBytesPerMiB},
         3'146'628,
         std::nullopt},
        {"a size just under 1.5 MiB shows as 1MB",
         {1, 1'572'863},
         1'000,
         "Required=1MB, "
         "Avaiable=0MB"},
        {"nothing to download on a full volume", {0, 0}, 0, std::nullopt},
        {"a size that saturated never fits",
         {2, std::numeric_limits<std::uint64_t>::max()},
         std::numeric_limits<std::uint64_t>::max() - 1,
         "Required=17592186044415MB, "
         "Avaiable=17592186044415MB"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::CapturedStream output;
        testing_support::CapturedStream errors;
        ToolLogger log(output.Get(), errors.Get());
        const std::string message =
            "Cache folder does not have enough space to download. " + row.refusal.value_or("");
        if (row.refusal) {
            try {
                // The file count 3 is only logged, so it need not agree with the row's totals.
                CheckSpaceForDownload(row.totals, row.available, 3, log);
                ADD_FAILURE() << "accepted";
            } catch (const NotEnoughSpace& refused) {
                EXPECT_EQ(refused.GetMessageText(), message);
            }
            EXPECT_EQ(errors.Text(), "ERROR: " + message + "\n");
        } else {
            EXPECT_NO_THROW(CheckSpaceForDownload(row.totals, row.available, 3, log));
            EXPECT_EQ(errors.Text(), "");
        }
        // A refusal goes to the error stream alone.
        EXPECT_EQ(output.Text(), "");
    }
}

TEST(SpaceRuleTest, TheAllowanceIsThreeHundredBytesPerDistinctFile) {
    EXPECT_EQ(RequiredSpace({10, 10'000}), 13'000u);
    EXPECT_EQ(RequiredSpace({3, 3 * kBytesPerMiB}), 3'146'628u);
    constexpr std::uint64_t kMaximum = std::numeric_limits<std::uint64_t>::max();
    // Here the multiplication by 300 would overflow.
    EXPECT_EQ(RequiredSpace({kMaximum / 2, 0}), kMaximum);
    // Here the product fits, but the maximum less 299 plus 300 is one too many.
    EXPECT_EQ(RequiredSpace({1, kMaximum - 299}), kMaximum);
}

}  // namespace
