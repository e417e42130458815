/*
 * Checks made boundaries with the real random generator for length and alphabet, and with a fixed
 * source for exact characters, spacing and capacity. A source that reports failure must lead to an
 * exception and not to a boundary. The validity rules are tried both directly and through
 * MakeBoundary without a suffix.
 */
#include "data/multipart/multipart_boundary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

const std::string kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'()+_,./:=?";

int FailingSource(unsigned char*, int) { return 0; }

// Yields 70, 79, 88 and so on; from i = 21 the value passes 255 and wraps, 259 becoming 3.
int CountingSource(unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i * 9 + 70);
    return 1;
}

}  // namespace

TEST(MultipartBoundaryTest, MadeBoundaryHasThirtyTwoAlphabetCharacters) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::string boundary = MakeBoundary(78, "", RandomSuffix::Added);
        EXPECT_EQ(boundary.size(), 32u);
        EXPECT_EQ(boundary.find_first_not_of(kAlphabet), std::string::npos) << boundary;
        seen.insert(boundary);
    }
    // With 73 choices for each of 32 characters, a repeat among 20 boundaries would mean that the
    // bytes are not random.
    EXPECT_EQ(seen.size(), 20u);
}

TEST(MultipartBoundaryTest, EachRandomByteSelectsItsCharacterModulo73) {
    std::string boundary = MakeBoundary(78, "", RandomSuffix::Added, CountingSource);
    ASSERT_EQ(boundary.size(), 32u);
    // The % 256 repeats the wrap of the source's byte; i = 1 gives 79 and so index 6.
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(boundary[i], kAlphabet[(i * 9 + 70) % 256 % 73]);
}

TEST(MultipartBoundaryTest, PrefixSpaceAndRoomLeft) {
    std::string boundary = MakeBoundary(78, "Ferrio", RandomSuffix::Added, CountingSource);
    EXPECT_EQ(boundary.substr(0, 7), "Ferrio ");
    EXPECT_EQ(boundary.size(), 39u);
    // 'abc' and the space take 4 of 10 bytes, which leaves room for 6 random characters.
    EXPECT_EQ(MakeBoundary(10, "abc", RandomSuffix::Added, CountingSource).size(), 10u);
    EXPECT_EQ(MakeBoundary(10, "plain", RandomSuffix::None), "plain");
    // The prefix alone fills the 3 bytes, so the space after it does not fit.
    EXPECT_THROW(MakeBoundary(3, "abc", RandomSuffix::Added, CountingSource), DataOverflow);
    EXPECT_THROW(MakeBoundary(2, "abc", RandomSuffix::None), DataOverflow);
}

TEST(MultipartBoundaryTest, FailingRandomGeneratorRaisesInsteadOfUsingTheBuffer) {
    EXPECT_THROW(MakeBoundary(78, "", RandomSuffix::Added, FailingSource), RandomGeneratorFailed);
    try {
        MakeBoundary(78, "", RandomSuffix::Added, FailingSource);
    } catch (const RandomGeneratorFailed& failure) {
        EXPECT_NE(std::string(failure.GetMessageText()).find("random generator failed"),
                  std::string::npos);
    }
}

TEST(MultipartBoundaryTest, Validation) {
    const std::string good[] = {"a", std::string(70, 'x'), "a b", "'()+_,-./:=?", "Zz09"};
    const std::string bad[] = {"",           std::string(71, 'x'), "ends in space ",
                               "semi;colon", "caf\xc3\xa9",        "quote\"",
                               "tab\t"};
    for (const std::string& boundary : good) {
        SCOPED_TRACE(boundary);
        EXPECT_TRUE(IsValidBoundary(boundary));
        EXPECT_EQ(MakeBoundary(80, boundary, RandomSuffix::None), boundary);
    }
    for (const std::string& boundary : bad) {
        SCOPED_TRACE(boundary);
        EXPECT_FALSE(IsValidBoundary(boundary));
        // A capacity of 80 holds even the 71-character case, so it is refused for validity and not
        // with DataOverflow.
        EXPECT_THROW(MakeBoundary(80, boundary, RandomSuffix::None), BadMultipartBoundary);
    }
    // A prefix that makes the whole boundary too long is refused as well.
    EXPECT_THROW(MakeBoundary(80, std::string(40, 'p'), RandomSuffix::Added), BadMultipartBoundary);
}
