/*
 * Feeds decimal texts to the integer makers in pieces of several sizes and looks at the target
 * afterwards. Refused text shows as a target that still holds its starting value, so each case
 * starts from a number the text would not give.
 */
#include "data/pipeline/integer_maker.h"

#include <gtest/gtest.h>

#include "testing/pipeline_doubles.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

namespace {

// Returns the parsed value, or start when the maker wrote nothing.
template <typename Maker, typename Value>
Value Parse(std::string_view text, Value start, std::size_t chunk) {
    Value target = start;
    Maker maker(target);
    FeedInChunks(maker, text, chunk);
    return target;
}

// Differs from each value expected of valid text, so a missing write cannot pass for a result.
constexpr std::uint32_t kUntouched = 77;

}  // namespace

TEST(IntegerMakerTest, WritesTheValueOfValidDecimalText) {
    const struct {
        std::string_view text;
        std::uint32_t value;
    } cases[] = {{"42", 42}, {"  4 2\t ", 42}, {"0", 0}, {"007", 7}, {"4294967295", 4294967295u}};
    for (const auto& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(c.text) + " chunk " + std::to_string(chunk));
            EXPECT_EQ((Parse<IntegerMaker>(c.text, kUntouched, chunk)), c.value);
        }
    }
}

// Covers text without a digit, foreign characters before, between and after digits, and values
// beyond 32 bits.
TEST(IntegerMakerTest, LeavesTheTargetAloneForInvalidText) {
    for (std::string_view text :
         {"", "   ", "4x2", "-1", "4294967296", "99999999999999", "1 2 a"}) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(text) + " chunk " + std::to_string(chunk));
            EXPECT_EQ((Parse<IntegerMaker>(text, kUntouched, chunk)), kUntouched);
        }
    }
}

TEST(IntegerMakerTest, StartResetsAndClearedTargetGetsNothing) {
    std::uint32_t target = 1;
    IntegerMaker maker(target);
    // The refused stream leaves the maker invalid; the 5 gets through only because Start resets
    // that state.
    FeedInChunks(maker, "x", 1);
    FeedInChunks(maker, "5", 1);
    EXPECT_EQ(target, 5u);
    maker.ClearTarget();
    FeedInChunks(maker, "6", 1);
    EXPECT_EQ(target, 5u);
}

TEST(Uint64MakerTest, TakesTheFullWidthAndRefusesOneDigitMore) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ((Parse<Uint64Maker>("18446744073709551615", std::uint64_t{3}, chunk)),
                  18446744073709551615u);
        // The first 20 digits are the 64-bit maximum, so the 21st overflows in the multiplication
        // by ten.
        EXPECT_EQ((Parse<Uint64Maker>("184467440737095516150", std::uint64_t{3}, chunk)), 3u);
        // One above the maximum: the multiplication still fits, and adding the last digit
        // overflows.
        EXPECT_EQ((Parse<Uint64Maker>("18446744073709551616", std::uint64_t{3}, chunk)), 3u);
    }
}
