/*
 * Checks the member archive from both sides: what ArchiveWriter produces is compared with records
 * put together by test helpers, and whole, cut or damaged bytes are fed to the record reader and
 * to extraction. Data mostly runs through three local helpers: WriteArchive turns a callback into
 * the bytes of a finished archive, Extract unpacks bytes into a folder, and Listing tells what
 * that folder then holds. Failure tests look at both the error and the entries left behind, since
 * extraction promises whole members or none. Where a test installs its own file calls, the object
 * behind them is declared before the scope that installs it and so outlives it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/archive/archive_extraction.h"
#include "data/archive/archive_reader.h"
#include "data/archive/archive_writer.h"
#include "data/archive/compressed_file_reader.h"
#include "data/codecs/zlib_filter.h"
#include "data/files/file_error_class_name.h"
#include "data/pipeline/data_pipeline.h"
#include "data/readers/data_readers.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_name.h"
#include "foundation/platform/file_call_faults.h"
#include "foundation/threads/usable_cores.h"
#include "testing/file_bytes.h"
#include "testing/member_archive_bytes.h"
#include "testing/ram_disk_calls.h"
#include "testing/scratch_directory.h"

namespace fs = std::filesystem;
using testing_support::ArchiveRecord;
using testing_support::CompressedArchiveBytes;
using testing_support::FileCallFaults;
using testing_support::kArchiveEnd;
using testing_support::ScratchDirectory;

namespace {

// 2026-12-15 08:20:43.999999 UTC
constexpr TimeInterval kTime = 1797322843LL * 1000000 + 999999;
// The time text inside the records that ArchiveRecord builds. Writer tests pass kTime and compare
// with such records, so both must name the same second.
const std::string& kTimeText = testing_support::kArchiveRecordTimeText;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on to archive or extract it.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes an archive with `fill` into a new file and returns the file's bytes.
template <typename Fill>
std::string WriteArchive(const ScratchDirectory& scratch, ArchiveForm form, Fill fill,
                         MemberSizeLimit limit = MemberSizeLimit::Bits32,
                         ContentCopies copies = ContentCopies::InOrder) {
    // Each form has one fixed file name in the scratch directory, so a second call with the same
    // form replaces the earlier archive. Callers keep the returned bytes, not the file.
    const FileLocation location(
        scratch.Join(form == ArchiveForm::Plain ? "archive.plain" : "archive.sc"));
    {
        // The inner scope ends the writer and then the file before the archive is read back below.
        WindowsPlatform::FileWritingPath file(location,
                                              WindowsPlatform::FileWritingPath::Mode::CreateAlways);
        ArchiveWriter writer(file, form, limit, WriteDurability::SurvivesCrash, copies);
        fill(writer);
        // Finish completes the archive: with a callback that adds nothing, the plain file still
        // holds the end record. It is also where a copy running side by side reports its failure.
        writer.Finish();
    }
    return testing_support::ReadBytes(location.GetText());
}

// Extracts from memory with no content check. The limit defaults to 0, which means none, and
// counts only for the compressed form.
void Extract(const std::string& archive, const fs::path& target, std::uint64_t limit = 0) {
    ConstDataReader reader(archive);
    ExtractArchive(reader, FileLocation(target.string()), limit, WriteDurability::WorkingFile);
}

// The entries under a folder, relative, sorted, with "/" after folder names.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string() +
                        (entry.is_directory() ? "/" : ""));
    }
    // The iterator visits entries in no specified order. Sorting also puts a folder before its
    // contents, because "sub/" is a prefix of "sub/big.bin"; the round trip test relies on this to
    // archive folders before the files in them.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// An archive without members is not an empty file: the plain form is the two bytes of the end
// record, and the compressed form is its header followed by the same two bytes compressed.
TEST(ArchiveWriterTest, EmptyArchiveIsTheEndRecordInBothForms) {
    ScratchDirectory scratch;
    EXPECT_EQ(WriteArchive(scratch, ArchiveForm::Plain, [](ArchiveWriter&) {}), kArchiveEnd);
    std::string compressed = WriteArchive(scratch, ArchiveForm::Compressed, [](ArchiveWriter&) {});
    // The length is given because the eighth byte of the signature is a NUL, at which a plain
    // literal would end.
    EXPECT_EQ(compressed.substr(0, 8), std::string("##SC001\0", 8));
    ConstDataReader source(compressed);
    CompressedFileReader reader;
    reader.Open(source);
    char bytes[2];
    reader.ReadExactly(bytes, bytes + 2);
    EXPECT_EQ(std::string(bytes, 2), kArchiveEnd);
    // Nothing may follow the end record in the decompressed data.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ArchiveWriterTest, CompressedFormPatchesTheChecksum) {
    const std::string file = CompressedArchiveBytes("abc");
    // The checksum sits at offset 8, right behind the 8-byte signature. Reading the file back
    // below shows that the reader accepts it.
    EXPECT_EQ(file.substr(8, 4), "\x64\x8c\xbb\x73");
    ConstDataReader source(file);
    CompressedFileReader reader;
    reader.Open(source);
    char bytes[3];
    reader.ReadExactly(bytes, bytes + 3);
    EXPECT_EQ(std::string(bytes, 3), "abc");
}

TEST(ArchiveWriterTest, WritesTheDocumentedRecords) {
    ScratchDirectory scratch;
    const std::string bytes = WriteArchive(scratch, ArchiveForm::Plain, [](ArchiveWriter& writer) {
        ReceiveAllData(writer.AddFileHeader("a/b.txt", kTime, 3), "abc");
        // The directory is named without a slash; the writer adds it, and the reader knows a
        // directory only by that final "/".
        writer.AddDirectory("docs", kTime);
        // A name with bytes outside ASCII makes the writer put the mark '2' before the type byte,
        // as the third expected record shows.
        ReceiveAllData(writer.AddFileHeader("caf\xc3\xa9", kTime, 0), "");
    });
    EXPECT_EQ(bytes, ArchiveRecord("a/b.txt", "abc") + ArchiveRecord("docs/", "") +
                         ArchiveRecord("caf\xc3\xa9", "", '2') + kArchiveEnd);
    // Spells the first bytes out, independent of ArchiveRecord: type "_", name length 8 for the 7
    // bytes of "a/b.txt" and its NUL, the name, the NUL, then time length 0x1f (31), which counts
    // no terminator. That makes 1 + 1 + 7 + 1 + 1 = 11 bytes.
    EXPECT_EQ(bytes.substr(0, 11), std::string("_\x08"
                                               "a/b.txt\0\x1f",
                                               11));
}

TEST(ArchiveWriterTest, NameAndSizeLimits) {
    ScratchDirectory scratch;
    const std::string bytes = WriteArchive(scratch, ArchiveForm::Plain, [&](ArchiveWriter& writer) {
        // 254 bytes is the longest name because the length byte stores the length plus one, here
        // 255. A directory may have only 253, since its added slash counts too.
        EXPECT_NO_THROW(writer.AddFileHeader(std::string(254, 'n'), kTime, 0));
        EXPECT_NO_THROW(writer.AddDirectory(std::string(253, 'd'), kTime));
        EXPECT_THROW(writer.AddFileHeader(std::string(255, 'n'), kTime, 0), ArchiveWriterError);
        EXPECT_THROW(writer.AddDirectory(std::string(254, 'd'), kTime), ArchiveWriterError);
        EXPECT_THROW(writer.AddFileHeader("", kTime, 0), ArchiveWriterError);
        EXPECT_THROW(writer.AddDirectory("", kTime), ArchiveWriterError);
        // The limit itself is already refused: a size must be below 0xFFFFFFFF, and 0xFFFFFFFE
        // further down is the largest that a 4-byte field takes here.
        EXPECT_THROW(writer.AddFileHeader("big", kTime, 0xFFFFFFFF), ArchiveWriterFileTooBigError);
        EXPECT_THROW(writer.AddPath(FileLocation(scratch.Join("missing")), "m", kTime),
                     FileItemError);
    });
    // The refused members left no bytes behind.
    EXPECT_EQ(bytes, ArchiveRecord(std::string(254, 'n'), "") +
                         ArchiveRecord(std::string(253, 'd') + "/", "") + kArchiveEnd);

    // Only the header is written, without the 4 GiB of content it declares, so the archive ends in
    // the size field and the end record.
    const std::string almost = WriteArchive(scratch, ArchiveForm::Plain, [](ArchiveWriter& writer) {
        writer.AddFileHeader("big", kTime, 0xFFFFFFFE);
    });
    // The last 6 bytes are the 4-byte little-endian size and the 2-byte end record, so the size
    // begins 6 from the end.
    EXPECT_EQ(almost.substr(almost.size() - 6, 4), "\xfe\xff\xff\xff");
    const std::string wide = WriteArchive(
        scratch, ArchiveForm::Plain,
        [](ArchiveWriter& writer) { writer.AddFileHeader("huge", kTime, 0x100000000); },
        MemberSizeLimit::Bits64);
    EXPECT_EQ(wide.front(), '1');
    // With the 8-byte field the size begins 8 + 2 = 10 bytes from the end. 0x100000000 is 1 in the
    // fifth byte, the first value whose set bit a 4-byte field could not hold.
    EXPECT_EQ(wide.substr(wide.size() - 10, 8), std::string("\0\0\0\0\x01\0\0\0", 8));
}

// The kernel copies a plain archive's file members; with a test's file calls installed
// every byte passes through them instead; on a RAM disk helpers copy them side by side
// through mappings, a large file in several windows. Every way the archive is the same,
// and each file is told packed once.
TEST(ArchiveWriterTest, PlainFileMembersAreTheSameHoweverTheyAreCopied) {
    ScratchDirectory scratch;
    WriteFile(scratch.Path() / "empty", "");
    WriteFile(scratch.Path() / "small", "abc");
    // Two whole windows and an odd remainder, so the copy has to join several windows and end
    // inside one.
    std::string big(2 * MappedFileCopies::kWindowSize + 300'001, '\0');
    // The pattern makes misplaced blocks visible. i * 7 alone repeats every 256 bytes; adding i /
    // 251 stretches that to 251 * 128 = 32128 bytes, so data shifted by a power of two never
    // matches.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    WriteFile(scratch.Path() / "big", big);
    WriteFile(scratch.Path() / "huge", big + big);
    fs::create_directories(scratch.Path() / "folder");
    // Repeats and mixed sizes put tiny, empty and folder members between large ones, where copies
    // that finish out of order would show if they disturbed the archive order.
    const char* const names[] = {"big", "empty", "small", "folder", "big", "huge", "small"};
    // Atomic, so that the count holds even when the callback runs on a helper thread.
    std::atomic<int> packed = 0;
    const auto fill = [&](ArchiveWriter& writer) {
        for (const char* name : names) {
            writer.AddPath(FileLocation(scratch.Join(name)), name, kTime, [&packed] { ++packed; });
        }
    };
    // This run, without installed file calls, gives the reference bytes that the later runs are
    // compared with.
    const std::string copied = WriteArchive(scratch, ArchiveForm::Plain, fill,
                                            MemberSizeLimit::Bits32, ContentCopies::SideBySide);
    // Megabytes apart: compared whole, without printing them.
    EXPECT_TRUE(copied == ArchiveRecord("big", big) + ArchiveRecord("empty", "") +
                              ArchiveRecord("small", "abc") + ArchiveRecord("folder/", "") +
                              ArchiveRecord("big", big) + ArchiveRecord("huge", big + big) +
                              ArchiveRecord("small", "abc") + kArchiveEnd);
    // One call for each of the seven names, the folder, the empty file and the repeated names
    // included.
    EXPECT_EQ(packed, 7);
    {
        // No fault is set, so these calls only stand between the writer and the file system.
        FileCallFaults calls;
        const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
        EXPECT_TRUE(WriteArchive(scratch, ArchiveForm::Plain, fill, MemberSizeLimit::Bits32,
                                 ContentCopies::SideBySide) == copied);
    }
    testing_support::OnRamDisk ramDisk;
    const WindowsPlatform::ScopedFileSystemCalls scoped(ramDisk);
    for (const ContentCopies copies : {ContentCopies::InOrder, ContentCopies::SideBySide}) {
        // The run with installed calls above has added to the count as well, so it starts again
        // for each way of copying.
        packed = 0;
        SCOPED_TRACE(copies == ContentCopies::InOrder ? "in order" : "side by side");
        EXPECT_TRUE(WriteArchive(scratch, ArchiveForm::Plain, fill, MemberSizeLimit::Bits32,
                                 copies) == copied);
        EXPECT_EQ(packed, 7);
    }
}

// Copied side by side, a member whose bytes cannot be read fails the archive by Finish,
// and the file is not told packed.
TEST(ArchiveWriterTest, ACopySideBySideThatFailsFailsTheArchiveByFinish) {
    if (UsableCoreCount() < 2) GTEST_SKIP() << "side by side needs a second core";
    ScratchDirectory scratch;
    WriteFile(scratch.Path() / "file", std::string(100'000, 'f'));
    testing_support::OnRamDisk<FileCallFaults> calls;
    // Fails the reads of the file's content with EIO, while the file itself can still be found and
    // opened by AddPath.
    calls.Fail("PRead", {.error = EIO});
    const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
    bool packed = false;
    const auto fill = [&](ArchiveWriter& writer) {
        // AddPath must return normally although the file cannot be read. The callback adds nothing
        // more, so the error has to surface later, when WriteArchive finishes the archive.
        EXPECT_NO_THROW(writer.AddPath(FileLocation(scratch.Join("file")), "file", kTime,
                                       [&packed] { packed = true; }));
    };
    EXPECT_THROW(WriteArchive(scratch, ArchiveForm::Plain, fill, MemberSizeLimit::Bits32,
                              ContentCopies::SideBySide),
                 FileIOError);
    EXPECT_FALSE(packed);
}

TEST(ArchiveReaderTest, DamagedRecordsRaiseTheirErrors) {
    const std::string record = ArchiveRecord("a.txt", "xy");
    // The first three are wrong bytes: an unknown type, an unknown type behind the UTF-8 mark, and
    // a time length of 0. The others are cuts: 5 bytes end inside the name, 20 bytes end inside
    // the time text, which begins at offset 9, and the empty input lacks even a type byte.
    const struct {
        std::string bytes;
        bool formatError;
    } cases[] = {
        {"3" + record.substr(1), true},
        {"2x" + record.substr(1), true},
        {std::string("_\x06"
                     "a.txt\0\0",
                     9),
         true},
        {record.substr(0, 5), false},
        {record.substr(0, 20), false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ConstDataReader reader(c.bytes);
        ArchiveMemberHeader member;
        if (c.formatError) {
            // The cast drops the result, which the function declares must not be ignored.
            EXPECT_THROW(static_cast<void>(ReadArchiveMemberHeader(reader, member)), FormatError);
        } else {
            EXPECT_THROW(static_cast<void>(ReadArchiveMemberHeader(reader, member)), NoMoreData);
        }
    }
}

TEST(ArchiveReaderTest, NamesWithoutTerminatorAndWithBackslashes) {
    // Length 0x0b is exactly the 11 bytes of the name, so there is no NUL to strip. A one-byte
    // time text and a 4-byte size follow, 19 bytes in all. The second piece is an end record with
    // the UTF-8 mark, which must end the archive too.
    const std::string bytes =
        std::string("_\x0b..\\..\\x.txt\x01X\0\0\0\0", 19) + std::string("2_\0", 3);
    ConstDataReader reader(bytes);
    ArchiveMemberHeader member;
    ASSERT_TRUE(ReadArchiveMemberHeader(reader, member));
    // The reader only turns the slashes and leaves ".." in the name. Keeping the member inside the
    // target is the extraction's work when it joins the name to the folder.
    EXPECT_EQ(member.name, "../../x.txt");
    EXPECT_EQ(member.timeText, "X");
    EXPECT_FALSE(ReadArchiveMemberHeader(reader, member));
}

TEST(ArchiveReaderTest, NamesReachTheFileSystemAsWellFormedUTF8) {
    const std::string kReplacement = "\xef\xbf\xbd";  // U+FFFD
    // The number of U+FFFD matters: a sequence cut short ("\xe2\x82") becomes one, while bytes
    // that can start nothing become one each. The overlong slash must not turn into a "/", which
    // would split the name into a folder and a file. The mark changes none of this.
    const struct {
        const char* what;
        std::string name;
        char mark;
        std::string expected;
    } cases[] = {
        {"ASCII", "a\\b.txt", 0, "a/b.txt"},
        {"well-formed UTF-8 without the mark", "caf\xc3\xa9", 0, "caf\xc3\xa9"},
        {"a Latin-1 byte", "caf\xe9.txt", 0, "caf" + kReplacement + ".txt"},
        {"a cut sequence at the end", "a\xe2\x82", 0, "a" + kReplacement},
        {"bytes that UTF-8 never holds", "\xff\xfe\\x", 0, kReplacement + kReplacement + "/x"},
        {"an overlong slash",
         "a\xc0\xaf"
         "b",
         0, "a" + kReplacement + kReplacement + "b"},
        {"marked UTF-8", "caf\xc3\xa9", '2', "caf\xc3\xa9"},
        {"marked UTF-8 that is not", "caf\xe9\\x", '2', "caf" + kReplacement + "/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = ArchiveRecord(c.name, "", c.mark) + kArchiveEnd;
        ConstDataReader reader(bytes);
        ArchiveMemberHeader member;
        ASSERT_TRUE(ReadArchiveMemberHeader(reader, member));
        EXPECT_EQ(member.name, c.expected);
        EXPECT_FALSE(ReadArchiveMemberHeader(reader, member));
    }
    // What reaches the file system is the converted name.
    ScratchDirectory scratch;
    Extract(ArchiveRecord("caf\xe9.txt", "x") + kArchiveEnd, scratch.Path());
    EXPECT_EQ(Listing(scratch.Path()), std::vector<std::string>{"caf" + kReplacement + ".txt"});
}

TEST(ArchiveExtractionTest, TreeRoundTripsThroughBothForms) {
    ScratchDirectory scratch;
    const fs::path source = scratch.Path() / "source";
    fs::create_directories(source / "sub" / "deeper");
    fs::create_directories(source / "empty folder");
    // 5 MiB is 80 content blocks of 64 KiB, so the member crosses many block borders.
    std::string big(5 << 20, '\0');
    // A fixed seed gives the same content in each run.
    std::mt19937 random(3);
    // About one byte in seven is random and the rest are 'a' to 'c', so the content compresses,
    // but not to almost nothing.
    for (char& c : big) c = static_cast<char>(random() % 7 == 0 ? random() : 'a' + random() % 3);
    WriteFile(source / "sub" / "big.bin", big);
    WriteFile(source / "empty.txt", "");
    WriteFile(source / "caf\xc3\xa9 \xe2\x82\xac.txt", "non-ASCII name");
    // "sub/" and 250 letters make 254 bytes, the longest name an archive can hold.
    const std::string longName(250, 'L');
    WriteFile(source / "sub" / longName, "254-byte member name");
    WriteFile(source / "sub" / "deeper" / "odd.txt", "odd second");

    const std::vector<std::string> names = Listing(source);
    for (ArchiveForm form : {ArchiveForm::Compressed, ArchiveForm::Plain}) {
        const std::string formName = form == ArchiveForm::Plain ? "plain" : "compressed";
        SCOPED_TRACE(formName);
        const std::string archive = WriteArchive(scratch, form, [&](ArchiveWriter& writer) {
            for (const std::string& name : names) {
                // Listing marks folders with "/", but the writer adds that slash itself, so it is
                // taken off first.
                std::string member = name.back() == '/' ? name.substr(0, name.size() - 1) : name;
                TimeInterval time = 1797322843LL * 1000000;  // an odd second
                writer.AddPath(FileLocation((source / member).string()), member, time);
            }
        });
        const fs::path target = scratch.Path() / formName;
        // The target has to exist: the first member in sorted order is a file, and extraction
        // creates folders for folder members only.
        fs::create_directories(target);
        Extract(archive, target);
        EXPECT_EQ(Listing(target), names);
        // diff compares both trees independently of the code under test; exit status 0 means no
        // difference in names or contents.
        FILE* diff =
            popen(("diff -r '" + source.string() + "' '" + target.string() + "'").c_str(), "r");
        ASSERT_NE(diff, nullptr);
        EXPECT_EQ(pclose(diff), 0);
        struct stat info;
        ASSERT_EQ(stat((target / "sub" / "big.bin").c_str(), &info), 0);
        // The archived second, 1797322843, is odd and comes back as 1797322842, because file times
        // are rounded down to the two-second steps of FAT.
        EXPECT_EQ(info.st_mtim.tv_sec, 1797322842);
        EXPECT_EQ(info.st_mtim.tv_nsec, 0);
    }
}

TEST(ArchiveExtractionTest, MembersStayInsideTheTarget) {
    ScratchDirectory scratch;
    const fs::path target = scratch.Path() / "target";
    fs::create_directories(target);
    // Names that climb, start at the root or leave through a subfolder all end up directly in the
    // target. The nameless empty file is skipped, and "/" is a folder member that stands for the
    // target itself.
    Extract(ArchiveRecord("..\\..\\x.txt", "1") + ArchiveRecord("/abs/../y.txt", "2") +
                ArchiveRecord("a/../../z.txt", "3") + ArchiveRecord("", "") +
                ArchiveRecord("/", "") + kArchiveEnd,
            target);
    // Lists the parent of the target, so that a member that got out would show up.
    EXPECT_EQ(Listing(scratch.Path()), (std::vector<std::string>{"target/", "target/x.txt",
                                                                 "target/y.txt", "target/z.txt"}));
    EXPECT_EQ(testing_support::ReadBytes(target / "x.txt"), "1");
    // Folder "a" does not exist, yet the error is about the name: an illegal name is refused
    // before its location is opened.
    EXPECT_THROW(Extract(ArchiveRecord("a/con:x", "") + kArchiveEnd, target), IllegalFileName);
}

// Extraction peeks at 8 bytes for the compressed signature. These archives end before that, so the
// bytes already taken must be pushed back and read as a plain archive; input without a complete
// end record then runs out of data.
TEST(ArchiveExtractionTest, ShortPlainArchivesAreRead) {
    ScratchDirectory scratch;
    EXPECT_NO_THROW(Extract(kArchiveEnd, scratch.Path()));
    EXPECT_NO_THROW(Extract(std::string("2_\0", 3), scratch.Path()));
    EXPECT_TRUE(Listing(scratch.Path()).empty());
    EXPECT_THROW(Extract("", scratch.Path()), NoMoreData);
    EXPECT_THROW(Extract("_", scratch.Path()), NoMoreData);
}

TEST(ArchiveExtractionTest, FormatErrors) {
    ScratchDirectory scratch;
    // The first case has a good member before the bad type byte, so the error comes from the
    // second record. The second gives a directory 5 bytes of content. The third has a time length
    // of 0 behind the name "a".
    const struct {
        const char* what;
        std::string archive;
    } cases[] = {
        {"unknown type",
         ArchiveRecord("a.txt", "x") + "3" + ArchiveRecord("b.txt", "y").substr(1) + kArchiveEnd},
        {"directory with content", ArchiveRecord("d/", "12345") + kArchiveEnd},
        {"empty time", std::string("_\x02"
                                   "a\0\0",
                                   5) +
                           std::string(4, '\0') + kArchiveEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Extract(c.archive, scratch.Path()), FormatError);
    }
}

TEST(ArchiveExtractionTest, CutOrCorruptArchivesLeaveNoHalfWrittenMember) {
    const std::string content(100000, 'c');
    const std::string plain =
        ArchiveRecord("first.txt", "done") + ArchiveRecord("second.txt", content) + kArchiveEnd;
    const std::string compressed = CompressedArchiveBytes(plain);
    // In "length too large", 40 bytes of the record reach 26 bytes into the time text. The next
    // five 'c' complete it and four more become the size, 0x63636363, far more than the bytes that
    // follow. The corrupt case replaces 7 bytes by 7 others, so the length stays the same.
    const struct {
        const char* what;
        std::string archive;
    } cases[] = {
        {"plain, cut in the content", plain.substr(0, plain.size() - 1000)},
        {"plain, cut before the end record", plain.substr(0, plain.size() - 2)},
        {"plain, length too large", ArchiveRecord("first.txt", "done") +
                                        ArchiveRecord("second.txt", content).substr(0, 40) +
                                        content.substr(0, 99999)},
        {"compressed, cut", compressed.substr(0, compressed.size() - 10)},
        {"compressed, corrupt", compressed.substr(0, 60) + "garbage" + compressed.substr(67)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        // The error differs from case to case; the two checks after the loop pin down the exact
        // types for a cut plain and a cut compressed archive.
        EXPECT_ANY_THROW(Extract(c.archive, scratch.Path()));
        // Whatever is left under a member's name is that member whole; nothing else is left.
        for (const std::string& name : Listing(scratch.Path())) {
            SCOPED_TRACE(name);
            if (name == "first.txt") {
                EXPECT_EQ(testing_support::ReadBytes(scratch.Path() / name), "done");
            } else {
                // second.txt may be there when only the end record is missing: its content had
                // arrived complete before the reading failed.
                EXPECT_EQ(name, "second.txt");
                EXPECT_TRUE(testing_support::ReadBytes(scratch.Path() / name) == content);
            }
        }
    }
    ScratchDirectory scratch;
    EXPECT_THROW(Extract(plain.substr(0, plain.size() - 1000), scratch.Path()), NoMoreData);
    EXPECT_THROW(Extract(compressed.substr(0, compressed.size() - 10), scratch.Path()), ZlibError);
}

TEST(ArchiveExtractionTest, FileThatCannotBeOpenedAtItsLocationFailsBeforeItsContent) {
    const std::string kPathNotFound =
        "Windows Error 0x3: The system cannot find the path specified.";
    const std::string kAccessDenied = "Windows Error 0x5: Access is denied.";
    // A file member never creates its folders, so a missing one is an error. The list of what is
    // left holds just the members extracted before the failing one: no temporary file and no
    // folder made on the way.
    const struct {
        const char* what;
        std::string archive;
        const char* member;  // the location the error names
        const char* errorClass;
        std::string systemText;
        std::vector<std::string> left;
    } cases[] = {
        {"its folder missing",
         ArchiveRecord("a/b.txt", "abc") + kArchiveEnd,
         "a/b.txt",
         "DirectoryNotFoundError",
         kPathNotFound,
         {}},
        {"two folders missing",
         ArchiveRecord("a/b/c.txt", "abc") + kArchiveEnd,
         "a/b/c.txt",
         "DirectoryNotFoundError",
         kPathNotFound,
         {}},
        {"a file in its folder's place",
         ArchiveRecord("x", "1") + ArchiveRecord("x/y.txt", "abc") + kArchiveEnd,
         "x/y.txt",
         "DirectoryNotFoundError",
         kPathNotFound,
         {"x"}},
        {"a folder in its place",
         ArchiveRecord("f/", "") + ArchiveRecord("f", "abc") + kArchiveEnd,
         "f",
         "FilePermissionError",
         kAccessDenied,
         {"f/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        try {
            Extract(c.archive, scratch.Path());
            // Without this, a case that throws nothing could pass when its listing happens to
            // match.
            ADD_FAILURE() << "extracted";
        } catch (const FileIOError& error) {
            EXPECT_EQ(std::string(error.what()), "File error \"class " + std::string(c.errorClass) +
                                                     "\" on \"" + scratch.Join(c.member) +
                                                     "\" : \"" + c.systemText + "\"");
        }
        EXPECT_EQ(Listing(scratch.Path()), c.left);
    }

    // A read-only file is refused as Windows refuses to open it for writing, and kept.
    ScratchDirectory scratch;
    WriteFile(scratch.Path() / "r.txt", "old");
    fs::permissions(scratch.Path() / "r.txt", fs::perms::owner_read);
    EXPECT_THROW(Extract(ArchiveRecord("r.txt", "new") + kArchiveEnd, scratch.Path()),
                 FilePermissionError);
    EXPECT_EQ(Listing(scratch.Path()), std::vector<std::string>{"r.txt"});
    // Extraction removes the file it opened only when nothing was there before, so an existing
    // file survives the refusal.
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path() / "r.txt"), "old");
}

TEST(ArchiveExtractionTest, NoTemporaryFileOutlivesAFailure) {
    const std::string content(100000, 'c');
    const std::string archive =
        ArchiveRecord("first.txt", "done") + ArchiveRecord("second.txt", content) + kArchiveEnd;
    // The failing move concerns second.txt, so first.txt is already in place and stays. The full
    // disk strikes at the first member's content, so nothing is left. The third archive loses its
    // end record and 98 bytes of content and needs no fault.
    const struct {
        const char* what;
        std::string archive;
        const char* errorClass;
        std::vector<std::string> left;
        const char* call;
        FileCallFaults::Fault fault;
    } cases[] = {
        {"the final move fails",
         archive,
         "FileMoveError",
         {"first.txt"},
         "Rename",
         {EIO, 1, "second.txt"}},
        {"the disk is full", archive, "DiskFullError", {}, "PWrite", {ENOSPC, 1, ""}},
        {"the content is cut",
         archive.substr(0, archive.size() - 100),
         "NoMoreData",
         {"first.txt"},
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        FileCallFaults faults;
        if (*c.call) faults.Fail(c.call, c.fault);
        std::string thrown = "nothing";
        try {
            WindowsPlatform::ScopedFileSystemCalls installed(faults);
            Extract(c.archive, scratch.Path());
        } catch (const NoMoreData&) {
            // Running out of data is caught apart from the file errors, whose class name is asked
            // for inside the handler, while the exception is still current.
            thrown = "NoMoreData";
        } catch (...) {
            thrown = FileErrorClassName();
        }
        EXPECT_EQ(thrown, c.errorClass);
        EXPECT_EQ(Listing(scratch.Path()), c.left);
    }

    // A file already at the member's location keeps its contents when the member fails.
    ScratchDirectory scratch;
    WriteFile(scratch.Path() / "second.txt", "old");
    EXPECT_THROW(Extract(archive.substr(0, archive.size() - 100), scratch.Path()), NoMoreData);
    EXPECT_EQ(Listing(scratch.Path()), (std::vector<std::string>{"first.txt", "second.txt"}));
    // The location is opened for writing before the content is read, so the old bytes also show
    // that this opening does not truncate the file.
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path() / "second.txt"), "old");
}

TEST(ArchiveExtractionTest, ByteLimitAppliesToTheCompressedForm) {
    const std::string plain = ArchiveRecord("big.txt", std::string(2000, 'b')) + kArchiveEnd;
    ScratchDirectory scratch;
    // Only about 2 KB are declared, but that is past 100, so the member is refused from its record
    // and the folder stays empty.
    EXPECT_THROW(Extract(CompressedArchiveBytes(plain), scratch.Path(), 100),
                 UntrustedByteLimitExceeded);
    EXPECT_TRUE(Listing(scratch.Path()).empty());
    // The same limit has no effect on a plain archive, where no decompressing reader counts the
    // bytes.
    EXPECT_NO_THROW(Extract(plain, scratch.Path(), 100));
    EXPECT_NO_THROW(Extract(CompressedArchiveBytes(plain), scratch.Path(), 0));
}

// A member whose record declares more than the limit leaves is refused from its record,
// before any of its bytes is read or written, telling how much the archive declared up to
// its end; the members before it go again.
TEST(ArchiveExtractionTest, AMemberPastTheByteLimitIsRefusedFromItsRecord) {
    const std::string first = ArchiveRecord("a.txt", "first");
    const std::string bigRecord = ArchiveRecord("big.txt", std::string(100'000, 'b'));
    const std::string plain = first + bigRecord + kArchiveEnd;
    ScratchDirectory scratch;
    testing_support::FileCallFaults calls;
    std::uint64_t declared = 0;
    {
        const WindowsPlatform::ScopedFileSystemCalls installed(calls);
        try {
            Extract(CompressedArchiveBytes(plain), scratch.Path(), 10'000);
        } catch (const DeclaredBytesPastLimit& refusal) {
            declared = refusal.GetDeclaredBytes();
        }
    }
    // The count covers the compressed file's header, the 49 bytes of the first record and the
    // 100,046 bytes of the second: what has been read up to the end of the second member's header,
    // plus its declared size.
    EXPECT_EQ(declared, kCompressedFileHeaderSize + first.size() + bigRecord.size());
    EXPECT_TRUE(Listing(scratch.Path()).empty());
    // Only the first member was written, as it is on its own.
    testing_support::FileCallFaults firstAlone;
    {
        const WindowsPlatform::ScopedFileSystemCalls installed(firstAlone);
        ScratchDirectory other;
        Extract(CompressedArchiveBytes(first + kArchiveEnd), other.Path(), 10'000);
    }
    // An equal number of writes shows that not one block of the big member was written.
    EXPECT_EQ(calls.calls["PWrite"], firstAlone.calls["PWrite"]);
}

TEST(ArchiveExtractionTest, AnArchiveBeyondItsByteLimitLeavesNothingItMade) {
    // The members before big.txt take about 350 bytes, well within 5000, so they are all extracted
    // before the big one is refused.
    const std::string plain = ArchiveRecord("docs/", "") + ArchiveRecord("docs/deep/", "") +
                              ArchiveRecord("docs/deep/a.txt", "first") +
                              ArchiveRecord("old/b.txt", "second") +
                              ArchiveRecord("c.txt", std::string(100, 'c')) +
                              ArchiveRecord("big.txt", std::string(100'000, 'b')) + kArchiveEnd;
    ScratchDirectory scratch;
    fs::create_directories(scratch.Path() / "old");
    WriteFile(scratch.Path() / "kept.txt", "kept");

    EXPECT_THROW(Extract(CompressedArchiveBytes(plain), scratch.Path(), 5000),
                 UntrustedByteLimitExceeded);

    // The folder "old" was there before and stays, but the b.txt put into it is gone, and so are
    // both docs folders, which the extraction had made.
    EXPECT_EQ(Listing(scratch.Path()), (std::vector<std::string>{"kept.txt", "old/"}));
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path() / "kept.txt"), "kept");
}

TEST(ArchiveExtractionTest, UnparsableTimeLeavesTheFileTimeAndGoesOn) {
    ScratchDirectory scratch;
    std::string odd = ArchiveRecord("a.txt", "1");
    // The replacement is as long as the original, so the record's length byte stays right and only
    // the parsing of the time fails.
    odd.replace(odd.find(kTimeText), kTimeText.size(), std::string(kTimeText.size(), 'x'));
    Extract(odd + ArchiveRecord("b.txt", "2") + kArchiveEnd, scratch.Path());
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path() / "a.txt"), "1");
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path() / "b.txt"), "2");
    struct stat info;
    ASSERT_EQ(stat((scratch.Path() / "a.txt").c_str(), &info), 0);
    // The file keeps the time at which it was written: a recent one, and not the archive's time
    // rounded down.
    EXPECT_GT(info.st_mtim.tv_sec, 1700000000);
    EXPECT_NE(info.st_mtim.tv_sec, 1797322842);
}

TEST(ArchiveExtractionTest, ExtractsAnArchiveFile) {
    ScratchDirectory scratch;
    const std::string archive = CompressedArchiveBytes(
        ArchiveRecord("docs/", "") + ArchiveRecord("docs/a.txt", "abc") + kArchiveEnd);
    WriteFile(scratch.Path() / "archive.sc", archive);
    fs::create_directories(scratch.Path() / "out");
    // With four arguments only the overload whose content check defaults to null fits; the other
    // one requires an Interruptor.
    ExtractArchiveFile(FileLocation(scratch.Join("archive.sc")), FileLocation(scratch.Join("out")),
                       0, WriteDurability::WorkingFile);
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path() / "out" / "docs" / "a.txt"), "abc");
}

namespace {

// Sees every file member and refuses the one of the given name at its Finish.
class RecordingMemberCheck : public MemberContentCheck, private DataReceiver {
public:
    // The check is its own receiver: it inherits DataReceiver privately and hands itself out, so
    // one object collects the content of all members in turn.
    explicit RecordingMemberCheck(std::string refused) : refused_(std::move(refused)) {}
    // Extraction asks once for each file member before its content, and not for folders. A null
    // answer lets the member be written unseen, so "unseen.txt=" is recorded without content.
    DataReceiver* ReceiverFor(const ArchiveMemberHeader& member) override {
        current_ = member.name;
        seen.push_back(member.name + "=");
        return member.name == "unseen.txt" ? nullptr : this;
    }
    std::vector<std::string> seen;

private:
    void Start() override {}
    // Content comes in blocks, so it is appended to the entry that ReceiverFor has just added;
    // without that call there would be no last entry.
    void Receive(const char* begin, const char* end) override { seen.back().append(begin, end); }
    using DataReceiver::Receive;
    // Finish gets no argument, so the member is known only by the name kept from ReceiverFor.
    // Throwing here comes after all content but before the file is moved into place.
    void Finish() override {
        if (current_ == refused_) throw FormatError();
    }
    std::string refused_;
    std::string current_;
};

}  // namespace

// The check sees each file member's bytes in the read that writes them, and a member it
// refuses is not left under its name, nor as a temporary file, in either form.
TEST(ArchiveExtractionTest, AMemberContentCheckSeesEveryFileAndItsRefusalLeavesNoMember) {
    // 70000 bytes exceed the 65536-byte content block, so d/b.txt reaches the check in more than
    // one piece.
    const std::string plain = ArchiveRecord("a.txt", "first") + ArchiveRecord("d/") +
                              ArchiveRecord("d/b.txt", std::string(70000, 'b')) +
                              ArchiveRecord("unseen.txt", "not shown") +
                              ArchiveRecord("c.txt", "third") + kArchiveEnd;
    // What is left is in Listing's sorted order, not in archive order. After a refusal the members
    // before it stay and those after it are never reached: refusing c.txt, the last member, leaves
    // the four others.
    const struct {
        const char* what;
        std::string archive;
        std::string refused;
        std::vector<std::string> left;
    } cases[] = {
        {"plain, none refused", plain, "", {"a.txt", "c.txt", "d/", "d/b.txt", "unseen.txt"}},
        {"compressed, none refused",
         CompressedArchiveBytes(plain),
         "",
         {"a.txt", "c.txt", "d/", "d/b.txt", "unseen.txt"}},
        {"plain, the second refused", plain, "d/b.txt", {"a.txt", "d/"}},
        {"compressed, the last refused",
         CompressedArchiveBytes(plain),
         "c.txt",
         {"a.txt", "d/", "d/b.txt", "unseen.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        RecordingMemberCheck check(c.refused);
        ConstDataReader reader(c.archive);
        // Calls ExtractArchive directly because the Extract helper has no way to pass a check. The
        // reader is used up by one call, so each case makes just one.
        const auto extract = [&] {
            ExtractArchive(reader, FileLocation(scratch.Path().string()), 0,
                           WriteDurability::WorkingFile, &check);
        };
        if (c.refused.empty()) {
            extract();
            // Files appear in archive order with their whole content, and the folder d/ is absent.
            EXPECT_EQ(check.seen,
                      (std::vector<std::string>{"a.txt=first", "d/b.txt=" + std::string(70000, 'b'),
                                                "unseen.txt=", "c.txt=third"}));
        } else {
            EXPECT_THROW(extract(), FormatError);
        }
        EXPECT_EQ(Listing(scratch.Path()), c.left);
    }
}
