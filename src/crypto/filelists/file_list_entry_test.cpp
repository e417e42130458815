/*
 * Checks how ParseSTDFileTransform turns the raw bytes of a transform record into a type, an IV
 * and a key, and which message its exception carries for each malformed record. The records are
 * built by Bytes from explicit leading values and a run of filler letters.
 */
#include "crypto/filelists/file_list_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The filler runs through the alphabet, so neighbouring bytes differ and a slice taken at a wrong
// offset compares unequal.
std::string Bytes(std::initializer_list<int> values, std::size_t filler = 0) {
    std::string bytes;
    for (int value : values) bytes.push_back(static_cast<char>(value));
    for (std::size_t i = 0; i < filler; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
    return bytes;
}

TEST(STDFileTransformTest, RefusesMalformedRecordsWithTheirReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Each row gets one step further into the record: version byte, type byte, then key material,
    // where 47 bytes are one short of the 48 needed.
    const Case cases[] = {
        {"empty", "", "Invalid agent-transform (incompatible version)"},
        {"version 1", Bytes({1, 0}), "Invalid agent-transform (incompatible version)"},
        {"no type", Bytes({0}), "Invalid agent-transform (type is missing)"},
        {"type 3", Bytes({0, 3}), "Invalid agent-transform (unknown type)"},
        {"47 bytes of key material", Bytes({0, 2}, 47),
         "Invalid agent-transform (encryption key size is too short)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            (void)ParseSTDFileTransform(row.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const InvalidSTDFileTransform& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST(STDFileTransformTest, TakesTheIVAndKeyOfTypeTwo) {
    const STDFileTransform plain = ParseSTDFileTransform(Bytes({0, 1}));
    EXPECT_EQ(plain.type, 1u);
    EXPECT_TRUE(plain.iv.empty());
    EXPECT_TRUE(plain.key.empty());

    const std::string bytes = Bytes({0, 2}, 50);  // two bytes more than needed, ignored
    const STDFileTransform encrypted = ParseSTDFileTransform(bytes);
    EXPECT_EQ(encrypted.type, 2u);
    // After the version and type bytes the IV fills indexes 2 to 17 and the key 18 to 49.
    EXPECT_EQ(encrypted.iv, bytes.substr(2, 16));
    EXPECT_EQ(encrypted.key, bytes.substr(18, 32));
}

}  // namespace
