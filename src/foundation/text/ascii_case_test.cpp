/*
 * Checks that folding changes ASCII letters alone, in comparisons, copies and the two filters. The
 * filter tests follow the ranges: Filter advances both as it copies, so a caller can pass them
 * again with new input or new room. The last test holds CompareIgnoringCase, which skips the equal
 * prefix, against a plain comparison of fully lowered copies.
 */
#include "foundation/text/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reduces a result to -1, 0 or 1, because the size of a difference may vary between two compare
// functions while its sign may not.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

TEST(AsciiCaseTest, CompareIgnoringCaseFoldsOnlyAsciiLetters) {
    EXPECT_LT(CompareIgnoringCase("ABC", "abd"), 0);
    EXPECT_EQ(CompareIgnoringCase("abc", "ABC"), 0);
    EXPECT_EQ(CompareIgnoringCase("ab", "ABC"), -1);
    EXPECT_EQ(CompareIgnoringCase("ABC", "ab"), 1);
    EXPECT_EQ(CompareIgnoringCase("", ""), 0);
    // The result is the difference of the folded bytes: b minus a is 1.
    EXPECT_EQ(CompareIgnoringCase("b", "A"), 1);
    // U+00C9 and U+00E9 differ only in case, which is not folded above 0x7F.
    EXPECT_NE(CompareIgnoringCase("\xc3\x89", "\xc3\xa9"), 0);
    EXPECT_FALSE(EqualIgnoringCase("\xc3\x89", "\xc3\xa9"));
    EXPECT_TRUE(EqualIgnoringCase("Content-Type", "content-type"));
    EXPECT_FALSE(EqualIgnoringCase("ab", "abc"));
    EXPECT_TRUE(EqualIgnoringCase("", ""));
    EXPECT_TRUE(StartsWithIgnoringCase("Transfer-Encoding: chunked", "transfer-encoding:"));
    EXPECT_FALSE(StartsWithIgnoringCase("chunk", "chunked"));
    EXPECT_FALSE(StartsWithIgnoringCase("\xc3\x89t\xc3\xa9", "\xc3\xa9"));
    // The literals are split because a hex escape takes in every hex digit that follows, and the d
    // would be read as part of it.
    EXPECT_EQ(UpperCaseCopy("mIx\xc3\xa9"
                            "d-1"),
              "MIX\xc3\xa9"
              "D-1");
    EXPECT_EQ(LowerCaseCopy("MiX\xc3\x89"
                            "D-1"),
              "mix\xc3\x89"
              "d-1");
}

TEST(AsciiCaseTest, FiltersStopWhenEitherRangeIsUsedUp) {
    const std::string input = "Hello, W\xc3\xb6rld";
    char output[5];
    ConstByteRange in(input.data(), input.data() + input.size());
    ByteRange out(output, output + sizeof(output));
    // There is room for five of the thirteen bytes, so the output range ends the copy and in is
    // left at the comma.
    GetCaseLoweringFilter().Filter(in, out);
    EXPECT_EQ(std::string(output, 5), "hello");
    EXPECT_EQ(in.current, input.data() + 5);
    EXPECT_TRUE(GetCaseLoweringFilter().IsFlushed());

    char rest[32];
    ByteRange restOut(rest, rest + sizeof(rest));
    Ascii::CaseRaisingFilter raising;
    // The remaining eight bytes fit in 32, so this time the input range ends the copy.
    raising.Filter(in, restOut);
    EXPECT_EQ(std::string(rest, restOut.current), ", W\xc3\xb6RLD");
    EXPECT_TRUE(in.IsEmpty());
}

TEST(AsciiCaseTest, LoweringGivesTheSameBytesInEveryChunkSize) {
    std::string input;
    for (int byte = 0; byte < 256; ++byte) input += static_cast<char>(byte);
    input += input;
    std::string expected = input;
    for (char& byte : expected) byte = AsciiToLower(byte);
    // The input is 512 bytes long: chunks of 7 leave a last one of a single byte, and 4096 takes
    // everything in one call. out is shared by the calls, so each continues where the one before
    // stopped.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, input.size()}) {
        SCOPED_TRACE(chunk);
        std::string output(input.size(), '\0');
        ByteRange out(output.data(), output.data() + output.size());
        for (std::size_t at = 0; at < input.size(); at += chunk) {
            ConstByteRange in(input.data() + at, input.data() + std::min(input.size(), at + chunk));
            GetCaseLoweringFilter().Filter(in, out);
            EXPECT_TRUE(in.IsEmpty());
        }
        EXPECT_EQ(output, expected);
    }
}

// Every pair of a set of names that share prefixes, differ in case, in length, at the
// first or last byte, or in bytes beyond ASCII: the order agrees in sign with folding
// every byte first.
TEST(AsciiCaseTest, CompareIgnoringCaseAgreesWithFoldingEveryByte) {
    // The bytes _ and [ lie between Z and a, so their place depends on the direction of folding:
    // lowered, _zeta sorts before Zeta, while raised it would sort after.
    const std::string names[] = {
        "",
        "a",
        "A",
        "b",
        "windows10.0-kb1000001-x64.cab",
        "WINDOWS10.0-KB1000001-X64.CAB",
        "windows10.0-kb1000001-x64.cab2",
        "windows10.0-kb1000002-x64.cab",
        "windows10.0-KB1000001-x64.cab",
        "windows10.0-kb1000001-x64.caB",
        "windows10.0-kb1000001-x64.ca",
        "windows10.0-kb1000001-x64_",
        "windows10.0-kb1000001-x64[",
        "windows10.0-kb1000001-x64@",
        "windows10.0-kb1000001-x64\xc3\xa9",
        "windows10.0-kb1000001-x64\xc3\x89",
        "Zeta",
        "zeta",
        "_zeta",
    };
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            SCOPED_TRACE(a + " | " + b);
            EXPECT_EQ(Sign(CompareIgnoringCase(a, b)),
                      Sign(LowerCaseCopy(a).compare(LowerCaseCopy(b))));
        }
    }
}
