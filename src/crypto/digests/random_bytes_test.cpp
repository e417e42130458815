/*
 * Checks the length of random buffers, that two draws differ, and that a fill stops at its count.
 */
#include "crypto/digests/random_bytes.h"

#include <gtest/gtest.h>

#include "crypto/startup/crypto_startup.h"

namespace {

TEST(RandomBytes, FillsExactlyTheCountAskedFor) {
    InitializeCrypto(CryptoMode::Normal);
    // A count of 0 skips the filling loop, so the generator is not called.
    EXPECT_TRUE(MakeRandomBytes(0).empty());
    const std::vector<char> first = MakeRandomBytes(16);
    const std::vector<char> second = MakeRandomBytes(16);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_NE(first, second);  // equal with probability 2^-128

    // Bytes beyond the count stay as they were.
    std::vector<char> buffer(8, 'x');
    FillRandomBytes(buffer.data(), 4);
    EXPECT_EQ(std::string(buffer.begin() + 4, buffer.end()), "xxxx");
}

}  // namespace
