#include "testing/generated_bytes.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

TEST(GeneratedBytesTest, EveryFormGivesTheSameBytesAcrossThePeriodEdge) {
    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t size;
    };
    const Case cases[] = {
        {"start", 0, 100},
        {"across the period edge", kGeneratedPeriod - 10, 20},
        {"longer than one view", 5, (std::size_t{1} << 20) + 12345},
        {"far into a large body", (std::uint64_t{1} << 30) - 7, 4096},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string bytes = GeneratedBytes(row.offset, row.size);
        ASSERT_EQ(bytes.size(), row.size);
        for (std::size_t at = 0; at < row.size; at += 997) {
            ASSERT_EQ(bytes[at], GeneratedByte(row.offset + at)) << at;
        }
        EXPECT_EQ(bytes.back(), GeneratedByte(row.offset + row.size - 1));
        EXPECT_EQ(FirstGeneratedMismatch(row.offset, bytes), std::nullopt);
    }
}

TEST(GeneratedBytesTest, MismatchNamesTheFirstWrongOffset) {
    std::string bytes = GeneratedBytes(1000, 3 << 20);
    bytes[(2 << 20) + 3] ^= 1;
    EXPECT_EQ(FirstGeneratedMismatch(1000, bytes), 1000 + (2 << 20) + 3);
}

TEST(GeneratedBytesTest, ALostPowerOfTwoBlockShows) {
    for (const std::uint64_t shift : {std::uint64_t{1} << 12, std::uint64_t{1} << 16,
                                      std::uint64_t{1} << 20, std::uint64_t{1} << 24}) {
        SCOPED_TRACE(shift);
        EXPECT_NE(FirstGeneratedMismatch(0, GeneratedBytes(shift, 64)), std::nullopt);
    }
}

}  // namespace
}  // namespace testing_support
