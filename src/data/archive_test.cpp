/*
 * Checks the archive writer and the header reader against literal bytes and against each other.
 * The writer's output goes into a recording receiver, is compared byte for byte, and is then read
 * back through ReadHeaders. Damaged input is built by altering or cutting one good record, which
 * separates malformed records (FormatError) from input that ends too early (NoMoreData).
 */
#include "data/archive_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/archive_reader.h"
#include "data/data_pipeline.h"
#include "data/data_readers.h"
#include "testing/pipeline_doubles.h"

using testing_support::RecordingReceiver;

namespace {

// 2026-12-15 08:20:43 UTC
constexpr TimeInterval kTime = 1797322843LL * 1000000 + 999999;
// The 999999 microseconds in kTime must be dropped, not rounded up to second 44. The text has 31
// characters, the 0x1f in the records below.
const std::string kTimeText = "Tue, 15 Dec 2026 08:20:43 +0000";

// The header reader stops in front of the content, so each member's content has to be consumed
// before the next header can be read. The loop ends at the end record, after which nothing may
// follow.
std::vector<ArchiveMemberHeader> ReadHeaders(const std::string& archive) {
    ConstDataReader reader(archive);
    std::vector<ArchiveMemberHeader> members;
    ArchiveMemberHeader member;
    while (ReadArchiveMemberHeader(reader, member)) {
        std::string content(member.size, '\0');
        reader.ReadExactly(content.data(), content.data() + content.size());
        members.push_back(member);
    }
    EXPECT_TRUE(reader.AtEnd());
    return members;
}

}  // namespace

TEST(ArchiveWriterTest, EmptyArchiveIsTheEndRecord) {
    RecordingReceiver out;
    ArchiveWriter(out, kArchiveSizeLimit32).Finish();
    // The length is given because the literal contains a zero byte, at which the string would
    // otherwise end.
    EXPECT_EQ(out.bytes, std::string("_\0", 2));
    EXPECT_EQ(out.events, "S R2 F");
}

TEST(ArchiveWriterTest, WritesTheDocumentedRecords) {
    RecordingReceiver out;
    ArchiveWriter writer(out, kArchiveSizeLimit32);
    ReceiveAllData(writer.AddFileHeader("a/b.txt", kTime, 3), "abc");
    writer.AddDirectory("docs", kTime);
    ReceiveAllData(writer.AddFileHeader("caf\xc3\xa9", kTime, 0), "");
    writer.Finish();
    // The name's length byte counts its closing zero: "a/b.txt" has 7 characters and gets 8. The
    // size follows the time text in four bytes, lowest first. The name with bytes outside ASCII
    // gets a "2" in front of its record. Literals are split after the length byte because a
    // following a, c or d would be read as another hex digit.
    EXPECT_EQ(out.bytes, std::string("_\x08" "a/b.txt\0\x1f", 11) + kTimeText + std::string("\x03\0\0\0abc", 7) +
                             std::string("_\x06" "docs/\0\x1f", 9) + kTimeText + std::string(4, '\0') +
                             std::string("2_\x06" "caf\xc3\xa9\0\x1f", 10) + kTimeText + std::string(4, '\0') +
                             std::string("_\0", 2));
    std::vector<ArchiveMemberHeader> members = ReadHeaders(out.bytes);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "a/b.txt");
    EXPECT_EQ(members[0].timeText, kTimeText);
    EXPECT_EQ(members[0].size, 3u);
    EXPECT_TRUE(members[1].IsDirectory());
    EXPECT_EQ(members[2].name, "caf\xc3\xa9");
}

TEST(ArchiveWriterTest, NameAndSizeLimits) {
    RecordingReceiver out;
    ArchiveWriter writer(out, kArchiveSizeLimit32);
    // One length byte holds at most 255 and includes the closing zero, which leaves 254 for a file
    // name and 253 for a folder, whose name also gains a "/".
    EXPECT_NO_THROW(writer.AddFileHeader(std::string(254, 'n'), kTime, 0));
    EXPECT_NO_THROW(writer.AddDirectory(std::string(253, 'd'), kTime));
    // Taken after the accepted members, so that the refused ones below can be shown to write
    // nothing.
    const std::size_t written = out.bytes.size();
    EXPECT_THROW(writer.AddFileHeader(std::string(255, 'n'), kTime, 0), ArchiveWriterError);
    EXPECT_THROW(writer.AddDirectory(std::string(254, 'd'), kTime), ArchiveWriterError);
    EXPECT_THROW(writer.AddFileHeader("", kTime, 0), ArchiveWriterError);
    EXPECT_THROW(writer.AddDirectory("", kTime), ArchiveWriterError);
    EXPECT_THROW(writer.AddFileHeader("big", kTime, 0xFFFFFFFF), ArchiveWriterFileTooBigError);
    EXPECT_EQ(out.bytes.size(), written);
    // The largest size the 32-bit limit accepts, one below the refused 0xFFFFFFFF. Only the header
    // is written, so no content of that size is needed.
    writer.AddFileHeader("big", kTime, 0xFFFFFFFE);
    EXPECT_EQ(out.bytes.substr(out.bytes.size() - 4), "\xfe\xff\xff\xff");

    RecordingReceiver wide;
    ArchiveWriter wideWriter(wide, kArchiveSizeLimit64);
    wideWriter.AddFileHeader("huge", kTime, 0x100000000);
    // With the 64-bit limit the record starts with "1" and its size takes eight bytes, lowest
    // first, so 2^32 is four zero bytes followed by a 1.
    EXPECT_EQ(wide.bytes.front(), '1');
    EXPECT_EQ(wide.bytes.substr(wide.bytes.size() - 8), std::string("\0\0\0\0\x01\0\0\0", 8));
}

TEST(ArchiveReaderTest, DamagedRecordsRaiseTheirErrors) {
    const std::string record = std::string("_\x06" "a.txt\0\x1f", 9) + kTimeText + std::string("\x02\0\0\0xy", 6);
    // The record is 46 bytes long. Cutting it to 5 ends inside the name, to 20 inside the time
    // text, and to 43 inside the size field. The format errors are an unknown first byte, a "2"
    // not followed by "_", and a time text of length 0.
    const struct {
        std::string bytes;
        bool formatError;
    } cases[] = {
        {"3" + record.substr(1), true},
        {"2" + std::string("x") + record.substr(1), true},
        {std::string("_\x06" "a.txt\0\0", 9), true},
        {record.substr(0, 5), false},
        {record.substr(0, 20), false},
        {record.substr(0, record.size() - 3), false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ConstDataReader reader(c.bytes);
        ArchiveMemberHeader member;
        if (c.formatError) {
            EXPECT_THROW(ReadArchiveMemberHeader(reader, member), FormatError);
        } else {
            EXPECT_THROW(ReadArchiveMemberHeader(reader, member), NoMoreData);
        }
    }
}

TEST(ArchiveReaderTest, NamesWithoutTerminatorAndWithBackslashes) {
    // The length 0x0b counts just the 11 characters of the name, with no closing zero. The end
    // record here carries the "2" prefix and must still end the archive.
    const std::string bytes = std::string("_\x0b..\\..\\x.txt\x01X\0\0\0\0", 19) + std::string("2_\0", 3);
    ConstDataReader reader(bytes);
    ArchiveMemberHeader member;
    ASSERT_TRUE(ReadArchiveMemberHeader(reader, member));
    // Backslashes become slashes, while the ".." parts are passed on to the caller as they are.
    EXPECT_EQ(member.name, "../../x.txt");
    EXPECT_EQ(member.timeText, "X");
    EXPECT_FALSE(ReadArchiveMemberHeader(reader, member));
}
