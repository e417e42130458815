/*
 * Runs version parsing, comparison and formatting over tables of literal cases, and checks a
 * streaming comparison that reports through a result code. Parsed folds the formatted number, its
 * part count and the ok flag into one string, so a single equality covers all three. The streaming
 * test feeds each text in every size of kChunkSizes, so a result that depended on where the input
 * is split would show.
 */
#include "foundation/grammar/version_number.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/chunked_feed.h"

namespace {

// The flag starts as true, so an "invalid" case passes only if the parser clears it.
std::string Parsed(std::string_view text) {
    bool ok = true;
    VersionNumber version = ParseVersionNumber(text, ok);
    return FormatVersion(version) + " count " + std::to_string(version.count) +
           (ok ? " ok" : " invalid");
}

VersionNumber V(std::string_view text) { return ParseVersionNumber(text); }

}  // namespace

TEST(VersionNumberTest, Parsing) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // An empty part counts as 0, so "1." has two parts and "..." has four. 65535 is the largest
    // part accepted. A failed parse yields the same four zeros as the empty text, and only the
    // flag tells them apart.
    const Case cases[] = {
        {"2.10.3.7", "2.10.3.7 count 4 ok"},
        {"1,2", "1.2 count 2 ok"},
        {"1.", "1.0 count 2 ok"},
        {".5", "0.5 count 2 ok"},
        {"65535", "65535 count 1 ok"},
        {"007.0", "7.0 count 2 ok"},
        {"...", "0.0.0.0 count 4 ok"},
        {"", "0.0.0.0 count 4 ok"},
        {"1.2.3.4.5", "0.0.0.0 count 4 invalid"},
        {"1.2.3.4.", "0.0.0.0 count 4 invalid"},
        {"65536", "0.0.0.0 count 4 invalid"},
        {"99999999999", "0.0.0.0 count 4 invalid"},
        {"1.a", "0.0.0.0 count 4 invalid"},
        {"1 .2", "0.0.0.0 count 4 invalid"},
        {"-1", "0.0.0.0 count 4 invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parsed(c.text), c.expected);
    }
    // The count decides how many parts are printed: with count 1 the three stored zeros stay out
    // of the text.
    EXPECT_EQ(FormatVersion(VersionNumber{{7, 0, 0, 0}, 1}), "7");
    EXPECT_EQ(FormatVersion(VersionNumber{}), "");
}

TEST(VersionNumberTest, ComparisonsLookOnlyAtTheCommonParts) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
        bool lessOrEqual;
        bool less;
    };
    // Parts compare as numbers, so "1.10" is above "1.9". A part that only one side has is
    // ignored, which makes "1.2" equal to both "1.2.0" and "1.2.3".
    const Case cases[] = {
        {"1.2", "1.2.0", true, true, false}, {"1.2", "1.2.3", true, true, false},
        {"1.2.3", "1.2", true, true, false}, {"1.2", "1.3", false, true, true},
        {"1.3", "1.2", false, false, false}, {"1.10", "1.9", false, false, false},
        {"1.9", "1.10", false, true, true},  {"2", "10.0.0.1", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(VersionsEqual(V(c.a), V(c.b)), c.equal);
        EXPECT_EQ(VersionsDiffer(V(c.a), V(c.b)), !c.equal);
        EXPECT_EQ(VersionLessOrEqual(V(c.a), V(c.b)), c.lessOrEqual);
        EXPECT_EQ(VersionLessThan(V(c.a), V(c.b)), c.less);
    }
    // A default version has no part in common with "3.4", so nothing can differ and the two count
    // as equal.
    VersionNumber none;
    EXPECT_TRUE(VersionsEqual(none, V("3.4")));
    EXPECT_FALSE(VersionLessThan(none, V("3.4")));
}

TEST(VersionNumberTest, ComparisonMakerSetsTheResultCode) {
    struct Case {
        const char* received;
        std::int32_t before;
        std::int32_t after;
    };
    // Against the expected 12, an equal number sets 2 whatever the code was, a smaller one turns 0
    // into 1 and a larger one turns 0 into 3. An earlier 3 survives "11" and an earlier 1 survives
    // "13". Blanks are skipped even between digits, while empty, malformed or over-32-bit input
    // leaves the code alone.
    const Case cases[] = {
        {" 12", 0, 2}, {"12", 3, 2},         {"1 2", 0, 2},        {"11", 0, 1},  {"11", 3, 3},
        {"13", 0, 3},  {"13", 1, 1},         {"12a", 0, 0},        {"12a", 3, 3}, {"", 0, 0},
        {"  ", 1, 1},  {"4294967296", 0, 0}, {"4294967295", 0, 3},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string("'") + c.received + "' on " + std::to_string(c.before) +
                         " in chunks of " + std::to_string(chunk));
            // The outcome depends on the earlier code, so each chunk size starts again from the
            // case's own value with a new maker.
            std::int32_t code = c.before;
            VersionComparisonMaker maker;
            testing_support::FeedInChunks(maker.Init(12, &code), c.received, chunk);
            EXPECT_EQ(code, c.after);
        }
    }
}

TEST(VersionNumberTest, LexerCharacterTableHoldsEveryByte) {
    // The counter is wider than a byte so that it can reach 256; an unsigned char would wrap to 0
    // and the loop would not end.
    for (unsigned byte = 0; byte < 256; ++byte) {
        EXPECT_TRUE(VersionLexerCharacterTable().Contains(static_cast<unsigned char>(byte)));
    }
}
