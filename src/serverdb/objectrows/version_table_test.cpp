/*
 * Runs one byte pattern through the decoder at negative, partial, whole and full lengths, then
 * checks that a length past the capacity throws.
 */
#include "serverdb/objectrows/version_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/base/debuggable_exception.h"

namespace {

TEST(VersionTableTest, ReadsWholeBigEndianValues) {
    std::vector<unsigned char> bytes(kVersionBytesCapacity);
    // The pattern wraps at 256, so the last four bytes, 509 to 512, become FD FE FF 00.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i + 1);
    // FF FF FF FE as the second value is -2, which shows that the sign survives.
    bytes[4] = 0xFF;
    bytes[5] = 0xFF;
    bytes[6] = 0xFF;
    bytes[7] = 0xFE;
    const struct {
        SQLLEN length;
        std::size_t values;  // read from the bytes; the rest are 0
    } cases[] = {{-1, 0}, {0, 0}, {3, 0}, {6, 1}, {8, 2}, {511, 127}, {512, 128}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.length);
        const DatabaseObject::VersionVector table =
            UnpackBigEndianInt32Table(bytes.data(), row.length);
        EXPECT_EQ(table[0], row.values > 0 ? 0x01020304 : 0);
        EXPECT_EQ(table[1], row.values > 1 ? -2 : 0);
        EXPECT_EQ(table[127], row.values > 127 ? static_cast<std::int32_t>(0xFDFEFF00) : 0);
        for (std::size_t i = row.values; i < table.size(); ++i) EXPECT_EQ(table[i], 0) << i;
    }
    EXPECT_THROW((void)UnpackBigEndianInt32Table(bytes.data(), 513), RequirementFailure);
}

}  // namespace
