/*
 * Runs the argument parsers and the digest check over tables of inputs, one loop per function.
 * Each row pairs an input with the fields or the answer expected for it, and the input is put in
 * the trace so that a failing row can be told from the others.
 */
#include "net/downloads/download_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
    std::string_view input;
    std::string_view text;
    std::uint64_t value;
    bool parsed;
};

// The rows cover the order of the steps: lower-casing comes first, so "SIZE:" and "Size:NULL"
// match, and trimming happens both before and after the prefix. 18446744073709551615 is the
// largest 64-bit value; one more keeps its text but gives value 0 and parsed false. "sizes:12"
// lacks the prefix, so it is kept whole.
TEST(ParseSizeArgumentTest, NormalisesAndParsesByTable) {
    const SizeCase cases[] = {
        {"size: 1024", "1024", 1024, true},
        {"SIZE:1024", "1024", 1024, true},
        {"1024", "1024", 1024, true},
        {"size:  2048 ", "2048", 2048, true},
        {" \t2048\r\n", "2048", 2048, true},
        {"size:18446744073709551615", "18446744073709551615", UINT64_MAX, true},
        {"size:18446744073709551616", "18446744073709551616", 0, false},
        {"Size:NULL", "", 0, false},
        {"size:null", "", 0, false},
        {"size:", "", 0, false},
        {"size:   ", "", 0, false},
        {"", "", 0, false},
        {" \t ", "", 0, false},
        {"null", "null", 0, false},
        {"size:12x", "12x", 0, false},
        {"size:-1", "-1", 0, false},
        {"size:1 2", "1 2", 0, false},
        {"sizes:12", "sizes:12", 0, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        const SizeArgument result = ParseSizeArgument(c.input);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(result.parsed, c.parsed);
    }
}

struct HashCase {
    std::string_view input;
    std::string_view hash;
    std::string_view algorithm;
    bool complete;
};

// Spaces survive on both sides of the colon, unlike in a size. ":abc" keeps its hash although the
// algorithm is empty, while "sha1:" loses both texts. "../../x" counts as complete, because the
// parser does not look at the characters of the hash.
TEST(ParseHashArgumentTest, SplitsAndLowersByTable) {
    const HashCase cases[] = {
        {"SHA1:ABCDEF", "abcdef", "sha1", true},
        {"sha256:0f", "0f", "sha256", true},
        {"sha1:null", "", "sha1", false},
        {"sha1:NULL", "", "sha1", false},
        {":abc", "abc", "", false},
        {" sha1: ab ", " ab ", " sha1", true},
        {"sha1:", "", "", false},
        {"sha1:a:b", "", "", false},
        {"abcdef", "", "", false},
        {"", "", "", false},
        {"sha1:../../x", "../../x", "sha1", true},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        const HashArgument result = ParseHashArgument(c.input);
        EXPECT_EQ(result.hash, c.hash);
        EXPECT_EQ(result.algorithm, c.algorithm);
        EXPECT_EQ(result.complete, c.complete);
    }
}

// One row per known algorithm has the exact length; the others break one condition at a time.
TEST(IsHashOfAlgorithmTest, AcceptsOnlyLowerHexOfTheDigestLength) {
    // Forty digits fit sha1 but not sha256, which needs 64. The row of 38 digits plus "/x" is also
    // 40 long, so only the character check can refuse it.
    const std::string sha1(40, 'a');
    struct Case {
        std::string_view algorithm;
        std::string hash;
        bool accepted;
    };
    const Case cases[] = {
        {"md5", std::string(32, '0'), true},
        {"sha1", sha1, true},
        {"sha224", std::string(56, 'f'), true},
        {"sha256", std::string(64, '9'), true},
        {"sha384", std::string(96, 'b'), true},
        {"sha512", std::string(128, 'c'), true},
        {"sha1", std::string(39, 'a'), false},
        {"sha1", std::string(41, 'a'), false},
        {"sha1", std::string(40, 'A'), false},
        {"sha1", std::string(38, 'a') + "/x", false},
        {"sha1", "../../x", false},
        {"sha1", "", false},
        {"sha256", sha1, false},
        {"SHA1", sha1, false},
        {"crc32", "deadbeef", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.algorithm) + ":" + c.hash);
        EXPECT_EQ(IsHashOfAlgorithm(c.algorithm, c.hash), c.accepted);
    }
}

}  // namespace
