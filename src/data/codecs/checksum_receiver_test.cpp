/*
 * Checks the receiver's register against fixed values and against a second, bit-at-a-time
 * calculation. Checksum feeds one text in chunks of a given size and complements the register, so
 * that a test can ask for the same result at several sizes, while BitwiseCrc supplies the expected
 * value for a longer text.
 */
#include "data/codecs/checksum_receiver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/filter_harness.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

namespace {

// The plain bit-at-a-time definition, to check the table-driven form against.
std::uint32_t BitwiseCrc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        // The byte goes into the top eight bits because the top bit is handled first. A first byte
        // of 0xFF leaves 0x00FFFFFF, eight shifts without the polynomial make 0xFFFFFF00, and the
        // result is 0x000000FF.
        crc ^= std::uint32_t{c} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return ~crc;
}

std::uint32_t Checksum(const std::string& bytes, std::size_t chunk) {
    ChecksumReceiver receiver;
    FeedInChunks(receiver, bytes, chunk);
    return ~receiver.GetRegister();
}

}  // namespace

TEST(ChecksumReceiverTest, KnownValuesInEveryChunkSize) {
    const struct {
        std::string bytes;
        std::uint32_t crc;
    } cases[] = {
        {"", 0x00000000},
        {"abc", 0x648CBB73},
        {"123456789", 0xFC891918},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (std::size_t chunk : kChunkSizes) EXPECT_EQ(Checksum(c.bytes, chunk), c.crc);
    }
}

TEST(ChecksumReceiverTest, AgreesWithTheBitwiseDefinitionAcrossChunkEdges) {
    std::string bytes;
    for (int i = 0; i < 10007; ++i) bytes.push_back(static_cast<char>((i * 2654435761u) >> 13));
    const std::uint32_t expected = BitwiseCrc(bytes);
    // 10007 is no multiple of 3, 7, 9 or 4096, so those runs end in a short chunk, of 1815 bytes
    // for 4096.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{9},
                              std::size_t{4096}, bytes.size()}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Checksum(bytes, chunk), expected);
    }
}

TEST(ChecksumReceiverTest, StartResetsTheRegister) {
    ChecksumReceiver receiver;
    FeedInChunks(receiver, "something else", 4);
    // The expected value is that of "abc" alone, so nothing of the first stream may remain in the
    // register.
    FeedInChunks(receiver, "abc", 1);
    EXPECT_EQ(~receiver.GetRegister(), 0x648CBB73u);
}
