/*
 * Checks that a version text gives the same components however it is cut into chunks and whichever
 * of the maker's two readings takes it, and that version values compare, copy and move alike in
 * both kinds of storage. The reading tests feed a maker through the receiver that SetTarget
 * returns and compare component lists without trailing zeros. Their targets start with four
 * nonzero components, more than fit inline, so a reading also has to replace a spilled value.
 */
#include "crypto/filelists/many_version.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/chunked_feed.h"

namespace {

// Reads all 128 places through operator[], which gives 0 past the stored ones, then trims, so the
// result does not depend on how the value is stored. {1, 0} gives {1}, and a zero vector gives an
// empty list.
std::vector<std::uint32_t> Components(const ManyVersion& version) {
    std::vector<std::uint32_t> components;
    for (std::size_t i = 0; i < ManyVersion::kComponents; ++i) components.push_back(version[i]);
    while (!components.empty() && components.back() == 0) components.pop_back();
    return components;
}

// Numbers(3) gives "1,2,3,"; the comma at the end adds no component.
std::string Numbers(std::size_t count) {
    std::string text;
    for (std::size_t i = 1; i <= count; ++i) text += std::to_string(i) + ",";
    return text;
}

TEST(ManyVersionMakerTest, ReadsTheTextFormInEveryChunkSize) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint32_t> expected;  // without trailing zeros
    };
    std::vector<std::uint32_t> first128;
    for (std::uint32_t i = 1; i <= 128; ++i) first128.push_back(i);
    // The last two rows part at 64 bits: 4294967296 is 2^32, so its low half is 0 and its
    // successor's is 1, while the 25-digit number fits no 64-bit value and is stored as
    // 4294967295.
    const Case cases[] = {
        {"three numbers", "3,0,12", {3, 0, 12}},
        {"blanks around numbers", " 3 ,\t0 , 12\r\n", {3, 0, 12}},
        {"empty", "", {}},
        {"two commas give no component", "4,,5", {4, 5}},
        {"a dot ends the reading", "1.2.3", {1}},
        {"a letter ends the reading", "7,x,9", {7}},
        {"surplus numbers are dropped", Numbers(130), first128},
        {"low 32 bits of a 64-bit value", "4294967296,4294967297", {0, 1}},
        {"beyond 64 bits is the largest value", "1234567890123456789012345", {4294967295u}},
    };
    for (const Case& row : cases) {
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            ManyVersion target{9, 9, 9, 9};  // a value set before is overwritten
            ManyVersionMaker maker;
            testing_support::FeedInChunks(maker.SetTarget(target), row.text, chunk);
            EXPECT_EQ(Components(target), row.expected);
        }
    }
}

// The plain form is read without the lexer, which a text longer than the maker holds
// back always reaches; trailing blanks, which add no component, make such a text of any
// case, so both readings must agree on every row, near-plain texts included.
TEST(ManyVersionMakerTest, PlainFormAgreesWithTheLexer) {
    // Twice the 64 bytes held back, so even the empty text becomes too long to hold. kHeldBytes is
    // in a private class, so this 64 has to follow it by hand.
    const std::string padding(2 * 64, ' ');
    // "1,1,...,1" of the count of components.
    const auto repeated = [](std::size_t count) {
        // A count of n gives 2n - 1 bytes; the "0" appended to one row below turns its last
        // component into 10.
        std::string text = "1";
        for (std::size_t i = 1; i < count; ++i) text += ",1";
        return text;
    };
    // Rows sit on edges: nine digits against ten, 32 bits against 33, and '/' and ':', the ASCII
    // neighbours of the digits. "\xff" stands apart from "1" because a hex escape would take in
    // the digit, and the length 4 keeps the zero byte inside its string.
    const std::string texts[] = {
        "1,0,3",
        "2,0,3",
        "0",
        "0,0,0",
        "007,08",
        "1",
        "999999999",
        "1000000000",
        "4294967295",
        "4294967296",
        "99999999999",
        "1,",
        ",1",
        "1,,2",
        "1 ,2",
        "1;2",
        "1,2.",
        "-1,2",
        "+1",
        "1,2,3,4,5,6,7",
        "12,345,6789,123456789,0,0,0,1",
        "",
        ",",
        "1,0,3\r",
        "a",
        "\xff"
        "1",
        std::string("1\0,2", 4),
        "123456789,987654321",
        "1234567890,1",
        "1,1234567890",
        "000000000,0000000000",
        "0000000001",
        "1,2,3,",
        "1,2,3,x",
        "\xd9\xa3",
        "/,:",
        repeated(32),        // 63 bytes: held whole
        repeated(32) + "0",  // 64 bytes: the most that is held
        repeated(33),        // 65 bytes: the lexer's
    };
    for (const std::string& text : texts) {
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(text + ", chunk " + std::to_string(chunk));
            ManyVersion direct{9, 9, 9, 9};
            // Starts from other values than direct, so two readings that both stored nothing would
            // not pass as equal.
            ManyVersion throughLexer{8, 8, 8, 8};
            // One maker takes both texts in turn, so the second reading also depends on the first
            // leaving no held bytes or components behind.
            ManyVersionMaker maker;
            testing_support::FeedInChunks(maker.SetTarget(direct), text, chunk);
            testing_support::FeedInChunks(maker.SetTarget(throughLexer), text + padding, chunk);
            EXPECT_EQ(Components(direct), Components(throughLexer));
        }
    }
}

// a and b are concurrent: neither covers the other. IsNotAbove still orders them, since the first
// component decides, 0 against 1. In the last Maximum the shorter vector counts as {5, 0, 0}.
TEST(ManyVersionTest, ComparesAsVersionVectors) {
    const ManyVersion zero;
    const ManyVersion a{1, 0};
    const ManyVersion b{0, 1};
    const ManyVersion both{1, 1};
    EXPECT_EQ((ManyVersion{0, 0}), zero);
    EXPECT_TRUE((ManyVersion{0, 0}.IsZero()));
    EXPECT_TRUE(both.Covers(a));
    EXPECT_TRUE(both.StrictlyCovers(a));
    EXPECT_FALSE(a.StrictlyCovers(a));
    EXPECT_TRUE(a.Covers(a));
    EXPECT_FALSE(a.Covers(b));
    EXPECT_TRUE(zero.Covers(zero));
    EXPECT_TRUE(b.IsNotAbove(a));
    EXPECT_FALSE(a.IsNotAbove(b));
    EXPECT_TRUE(a.IsNotAbove(a));
    EXPECT_EQ(ManyVersion::Maximum(a, b), both);
    EXPECT_EQ(ManyVersion::Maximum(ManyVersion{5}, ManyVersion{1, 2, 3}), (ManyVersion{5, 2, 3}));
}

// Short vectors are held inside the value and longer ones outside it: values agree
// whatever their storage, also when copying, moving or trimming carries them across the
// edge.
TEST(ManyVersionTest, ValuesAgreeOnBothSidesOfTheInlineEdge) {
    // The values below are picked around an edge of three; another constant stops the build here
    // until they are picked anew.
    static_assert(ManyVersion::kInlineComponents == 3);
    const ManyVersion inside{1, 2, 3};
    const ManyVersion outside{1, 2, 3, 4, 5, 6};
    const ManyVersion trimmedToInside{1, 2, 3, 0, 0, 0, 0};
    EXPECT_EQ(trimmedToInside, inside);
    EXPECT_EQ(Components(outside), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_NE(outside, inside);
    // Only the sixth component differs, so equality has to look past the first three.
    EXPECT_NE(outside, (ManyVersion{1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(outside.StrictlyCovers(inside));
    EXPECT_TRUE(inside.IsNotAbove(outside));
    // The zeros in the middle stay, because the 7 after them is the last nonzero component.
    EXPECT_EQ(ManyVersion::Maximum(inside, ManyVersion{0, 0, 0, 0, 0, 7}),
              (ManyVersion{1, 2, 3, 0, 0, 7}));

    ManyVersion target = inside;
    target = outside;
    EXPECT_EQ(target, outside);
    ManyVersion moved = std::move(target);
    EXPECT_EQ(moved, outside);
    // Reading target after the move is sound here, as the move operations set the source's count
    // to 0.
    EXPECT_TRUE(target.IsZero());
    target = inside;
    // moved gives up its block of six for a null one; Data() prefers a block whenever there is
    // one, so only then are the inline components read.
    moved = std::move(target);
    EXPECT_EQ(moved, inside);
    EXPECT_EQ(Components(moved), (std::vector<std::uint32_t>{1, 2, 3}));
}

}  // namespace
