/*
 * Checks WriteSizeRecord through the bytes it leaves on disk. A table prepares a file or none,
 * writes one slot and compares the whole content, so damage to neighbouring bytes shows as well as
 * a wrong slot. A second test passes locations that cannot be written and expects no exception.
 */
#include "net/restartable/size_record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

TEST(WriteSizeRecord, WritesOneLittleEndianSlotAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nothing: no file yet
        std::int32_t ordinal;
        std::uint64_t size;
        std::optional<std::string> after;  // nothing: still no file
    };
    const std::string garbage = "abcdefghijklmnopq";
    // Offsets follow 4 x (ordinal - 1): ordinal 2 replaces bytes 4 to 7, and on the three-byte
    // file it leaves a gap at offset 3 that must read as zero.
    const Case cases[] = {
        {"first slot of a new file", std::nullopt, 1, 100000, std::string("\xa0\x86\x01\x00", 4)},
        {"third slot extends a new file with zeros", std::nullopt, 3, 1,
         std::string(8, '\0') + std::string("\x01\x00\x00\x00", 4)},
        {"slot inside a garbage file", garbage, 2, 0x01020304,
         "abcd" + std::string("\x04\x03\x02\x01", 4) + garbage.substr(8)},
        {"slot past the end of a short, odd-sized file", std::string("xyz"), 2, 5,
         "xyz" + std::string(1, '\0') + std::string("\x05\x00\x00\x00", 4)},
        {"largest 32-bit size", std::nullopt, 1, 0xFFFFFFFEULL, std::string("\xfe\xff\xff\xff", 4)},
        {"2^32 is recorded as -1", std::nullopt, 1, 0x100000000ULL, std::string(4, '\xff')},
        {"ordinal 0 names no slot", std::nullopt, 0, 7, std::nullopt},
        {"a negative ordinal names no slot", garbage, -3, 7, garbage},
        {"the lowest ordinal names no slot", garbage, INT32_MIN, 7, garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row keeps one row's file from becoming the next row's starting
        // content.
        testing_support::ScratchDirectory scratch;
        const std::string path = scratch.Join("sizes");
        if (c.before) WriteBytes(path, *c.before);
        WriteSizeRecord(FileLocation(path), c.ordinal, c.size);
        // For rows that expect no file this is the whole check; for the others it stops the test
        // before an absent file is read.
        ASSERT_EQ(std::filesystem::exists(path), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(ReadBytes(path), *c.after);
        }
    }
}

TEST(WriteSizeRecord, IgnoresALocationItCannotWrite) {
    testing_support::ScratchDirectory scratch;
    // A directory stands where the file should be, so it cannot be opened for writing; the
    // location after it lacks its parent folder.
    std::filesystem::create_directory(scratch.Join("folder"));
    EXPECT_NO_THROW(WriteSizeRecord(FileLocation(scratch.Join("folder")), 1, 10));
    EXPECT_NO_THROW(WriteSizeRecord(FileLocation(scratch.Join("missing/sizes")), 1, 10));
    EXPECT_NO_THROW(WriteSizeRecord(FileLocation(), 1, 10));
    // The failed write must not have replaced the directory with a file.
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Join("folder")));
}

}  // namespace
