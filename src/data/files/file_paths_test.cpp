/*
 * Exercises opening, sharing, reading and writing on real files in a scratch folder, and swaps in
 * failing system calls where a real failure is hard to provoke. Most failure cases go through
 * OpenFailure, which turns an error into one string of class, code and path, so a single
 * comparison covers the three. The faults take effect only while a ScopedFileSystemCalls object is
 * alive, so files and readers that must open normally are set up before it.
 */
#include "data/files/file_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/files/file_chunk_reader.h"
#include "data/files/file_data_sink.h"
#include "data/files/file_reader.h"
#include "data/files/file_writer.h"
#include "data/pipeline/data_pipeline.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/file_bytes.h"
#include "testing/pipeline_doubles.h"
#include "testing/scratch_directory.h"

using testing_support::FileCallFaults;
using testing_support::kChunkSizes;
using WindowsPlatform::FileReadingPath;
using WindowsPlatform::FileShare;
using WindowsPlatform::FileWritingPath;
using WindowsPlatform::ScopedFileSystemCalls;

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

// Repeats a to z, so index 25 is 'z' and 26 is 'a' again; a read from a wrong offset shows up
// unless it is off by a multiple of 26.
std::string AlphabetBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

// The iterator's own descriptor is counted too. It adds the same one to each count, so comparing
// two counts still shows a leak.
int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Runs the open and reports the FileIOError it raised: its class, code and path.
template <typename Open>
std::string OpenFailure(Open open) {
    try {
        open();
    } catch (const FileIOError& error) {
        // The first six characters of the type name are cut off so that the text begins at the
        // bare class name, as the expected strings do.
        return ExceptionTypeName(error).substr(6) + " " + std::to_string(error.GetErrorCode()) +
               " " + error.GetFirstPath();
    }
    return "no error";
}

class FilePathsTest : public ::testing::Test {
protected:
    testing_support::ScratchDirectory scratch_;
    FileLocation At(const std::string& name) const { return FileLocation(scratch_.Join(name)); }
};

TEST_F(FilePathsTest, FailedOpensRaiseTheClassCodeAndPathOfTheRealFailure) {
    WriteBytes(scratch_.Join("file"), "x");
    std::filesystem::create_directory(scratch_.Join("folder"));
    // The first three fail in the open call itself, "file/below" because a regular file stands
    // where a folder is needed. A folder does open for reading and is then refused by the
    // regular-file check, so that case also proves the descriptor is closed again.
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"missing", "FileNotFoundError 2 "},
        {"absent/file", "DirectoryNotFoundError 3 "},
        {"file/below", "DirectoryNotFoundError 3 "},
        {"folder", "FilePermissionError 5 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int descriptors = OpenDescriptorCount();
        FileReadingPath file;
        EXPECT_EQ(OpenFailure([&] { file.OpenForReading(At(c.name), FileShare::Read); }),
                  c.expected + scratch_.Join(c.name));
        EXPECT_FALSE(file.IsOpen());
        // The location is kept after a failed open, although the object holds no descriptor.
        EXPECT_EQ(file.GetLocation().GetText(), scratch_.Join(c.name));
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
    }
}

TEST_F(FilePathsTest, DevicesAndPipesAreRefusedWithoutBlockingOrLeaking) {
    // Opening a pipe for reading without O_NONBLOCK would wait for a writer, and none ever comes
    // here, so the test would hang.
    ASSERT_EQ(mkfifo(scratch_.Join("pipe").c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/null"), scratch_.Join("pipe")}) {
        SCOPED_TRACE(path);
        int descriptors = OpenDescriptorCount();
        FileReadingPath file;
        EXPECT_EQ(
            OpenFailure([&] { file.OpenForReading(FileLocation(path), FileShare::ReadWrite); }),
            "FilePermissionError 5 " + path);
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
    }
}

TEST_F(FilePathsTest, FolderWithoutAccessRaisesFilePermissionErrorForAnUnprivilegedUser) {
    std::filesystem::create_directory(scratch_.Join("locked"));
    WriteBytes(scratch_.Join("locked/file"), "secret");
    // Only the owner may enter the folder. In the child the group is dropped before the user,
    // because giving up root first would take away the right to change the group.
    chmod(scratch_.Join("locked").c_str(), 0700);
    // Root ignores file modes, so the open runs as "nobody" in a child process.
    EXPECT_EXIT(
        {
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(98);
            try {
                FileReadingPath file(FileLocation(scratch_.Join("locked/file")), FileShare::Read);
            } catch (const FilePermissionError& error) {
                // The exit status carries the result out of the child: the error code 5 on
                // success, 97 for a wrong path, 98 when the privileges could not be dropped, and
                // 99 when the open succeeded or threw something else.
                _exit(error.GetFirstPath() == scratch_.Join("locked/file")
                          ? static_cast<int>(error.GetErrorCode())
                          : 97);
            } catch (...) {
            }
            _exit(99);
        },
        ::testing::ExitedWithCode(5), "");
}

TEST_F(FilePathsTest, InjectedAccessDenialIsAFilePermissionError) {
    WriteBytes(scratch_.Join("file"), "x");
    FileCallFaults faults;
    // The file exists and is writable, so the denial can come only from the injected EACCES, which
    // maps to code 5.
    faults.Fail("Open", {EACCES, 1, "file"});
    ScopedFileSystemCalls installed(faults);
    EXPECT_EQ(OpenFailure([&] { FileWritingPath(At("file"), FileWritingPath::Mode::OpenAlways); }),
              "FilePermissionError 5 " + scratch_.Join("file"));
}

TEST_F(FilePathsTest, OpenExistingOfAMissingFileHasCodeZero) {
    FileWritingPath file;
    // The zero comes from the attribute check ahead of the open; a plain read of a missing file
    // gives code 2.
    EXPECT_EQ(OpenFailure([&] { file.OpenExisting(At("missing")); }),
              "FileNotFoundError 0 " + scratch_.Join("missing"));
}

TEST_F(FilePathsTest, CreateAlwaysEmptiesAnExistingFileInPlaceAndKeepsItsMode) {
    WriteBytes(scratch_.Join("file"), "old contents");
    chmod(scratch_.Join("file").c_str(), 0640);
    // The file is truncated, not replaced, so the 12 old bytes go while the mode 0640 stays.
    FileWritingPath file(At("file"), FileWritingPath::Mode::CreateAlways);
    EXPECT_EQ(file.GetSize(), 0u);
    struct stat status {};
    stat(scratch_.Join("file").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    FileWritingPath created(At("new"), FileWritingPath::Mode::CreateAlways);
    EXPECT_TRUE(std::filesystem::exists(scratch_.Join("new")));
}

TEST_F(FilePathsTest, ReadOnlyFileRefusesWritersAlsoForRoot) {
    WriteBytes(scratch_.Join("file"), "keep");
    // Root could open this file for writing despite its mode, so for root the refusal comes from
    // the test of the owner's write bit. That test runs before the truncation, which is why the
    // contents survive even CreateAlways.
    chmod(scratch_.Join("file").c_str(), 0444);
    EXPECT_EQ(
        OpenFailure([&] { FileWritingPath(At("file"), FileWritingPath::Mode::CreateAlways); }),
        "FilePermissionError 5 " + scratch_.Join("file"));
    EXPECT_EQ(ReadBytes(scratch_.Join("file")), "keep");
}

TEST_F(FilePathsTest, SharingFollowsTheWindowsModes) {
    WriteBytes(scratch_.Join("file"), "x");
    {
        // An flock lock belongs to one opening of a file, not to the process, so two objects in
        // the same test conflict just as two programs would.
        FileWritingPath writer(At("file"), FileWritingPath::Mode::OpenAlways);
        // A second writer, and a reader that does not let writers in, are refused with 32.
        EXPECT_EQ(
            OpenFailure([&] { FileWritingPath(At("file"), FileWritingPath::Mode::OpenAlways); }),
            "FileIOError 32 " + scratch_.Join("file"));
        EXPECT_EQ(OpenFailure([&] { FileReadingPath(At("file"), FileShare::Read); }),
                  "FileIOError 32 " + scratch_.Join("file"));
        FileReadingPath sharing(At("file"), FileShare::ReadWrite);
        EXPECT_TRUE(sharing.IsOpen());
    }
    // The writer's lock went with its scope. Two shared locks can stand together, but they still
    // keep a writer out.
    FileReadingPath first(At("file"), FileShare::Read);
    FileReadingPath second(At("file"), FileShare::Read);
    EXPECT_EQ(OpenFailure([&] { FileWritingPath(At("file"), FileWritingPath::Mode::OpenAlways); }),
              "FileIOError 32 " + scratch_.Join("file"));
    first.Close();
    // A second Close finds no descriptor and returns without an error.
    first.Close();
    EXPECT_FALSE(first.IsOpen());
}

TEST_F(FilePathsTest, WriterAppendsByDefaultAndEmptyWritesTouchNothing) {
    WriteBytes(scratch_.Join("file"), "0123456789");
    FileWritingPath file(At("file"), FileWritingPath::Mode::OpenAlways);
    FileWriter writer(file);
    EXPECT_EQ(writer.GetOffset(), 10u);
    writer.Write("ab").Write("c");
    // Were the empty write to touch the file at offset 1000, its length would change; the final
    // comparison shows just the 10 old bytes and the 3 appended ones.
    FileWriter far(file, 1000);
    far.Write("");
    EXPECT_EQ(far.GetOffset(), 1000u);
    file.Close();
    EXPECT_EQ(ReadBytes(scratch_.Join("file")), "0123456789abc");
}

TEST_F(FilePathsTest, FullDiskIsADiskFullErrorNamingTheFileAlsoAfterAShortWrite) {
    FileWritingPath file(At("file"), FileWritingPath::Mode::CreateAlways);
    FileCallFaults faults;
    faults.LimitWrites(3);
    faults.Fail("PWrite", {ENOSPC, 1, ""});
    {
        // The inner scope takes the first set of faults out again before the second is installed.
        ScopedFileSystemCalls installed(faults);
        FileWriter writer(file, 0);
        EXPECT_EQ(OpenFailure([&] { writer.Write("abcdefgh"); }),
                  "DiskFullError 112 " + scratch_.Join("file"));
    }
    FileCallFaults shortThenFull;
    shortThenFull.LimitWrites(3);
    ScopedFileSystemCalls installed(shortThenFull);
    FileWriter writer(file, 0);
    writer.Write("abcdefgh");
    EXPECT_EQ(writer.GetOffset(), 8u);
    // With at most three bytes taken per call, eight bytes need 3 + 3 + 2, so the writer must
    // carry on after a short write.
    EXPECT_GE(shortThenFull.calls["PWrite"], 3);
}

// A write that takes no bytes would otherwise be retried for ever or reported with
// code 0, which reads as success.
TEST_F(FilePathsTest, WriteThatTakesNoBytesIsAWriteFault) {
    FileWritingPath file(At("file"), FileWritingPath::Mode::CreateAlways);
    FileCallFaults faults;
    faults.LimitWrites(0);
    ScopedFileSystemCalls installed(faults);
    FileWriter writer(file, 0);
    EXPECT_EQ(OpenFailure([&] { writer.Write("abc"); }), "FileIOError 29 " + scratch_.Join("file"));
}

TEST_F(FilePathsTest, ChunkReaderDeliversTheRangeInBufferSizedChunks) {
    WriteBytes(scratch_.Join("empty"), "");
    WriteBytes(scratch_.Join("ten"), "0123456789");
    FileReadingPath empty(At("empty"), FileShare::Read);
    char buffer[4];
    // Nothing remains to be read, so the constructor loads no chunk and an empty file raises no
    // end-of-file error.
    FileChunkReader none(buffer, buffer + 4, empty, 0);
    EXPECT_FALSE(none.HasChunk());

    FileReadingPath ten(At("ten"), FileShare::Read);
    std::string chunks;
    for (FileChunkReader reader(buffer, buffer + 4, ten, 0); reader.HasChunk(); reader.Next()) {
        // Chunk is a view into the shared buffer, so its bytes are copied before Next overwrites
        // them.
        chunks += std::string(reader.Chunk()) + "|";
    }
    EXPECT_EQ(chunks, "0123|4567|89|");

    chunks.clear();
    EXPECT_THROW(
        {
            for (FileChunkReader reader(buffer, buffer + 4, ten, 3, 14); reader.HasChunk();
                 reader.Next()) {
                chunks += std::string(reader.Chunk()) + "|";
            }
        },
        FileReadingLoopEndOfFileError);
    // The range 3 to 14 asks for 11 bytes, but the file holds only 7 from there. They arrive as 4
    // and 3, and the next load, with 4 still owed, finds the end and throws.
    EXPECT_EQ(chunks, "3456|789|");
}

TEST_F(FilePathsTest, FileReaderReadsFromItsStartAndRewindsToTheFileStart) {
    const std::string content = AlphabetBytes(150);
    WriteBytes(scratch_.Join("file"), content);
    FileReadingPath file(At("file"), FileShare::Read);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        FileReader reader(file, 100);
        std::string read;
        // The block stays at 8192 bytes or fewer, however large the chunk size under test is.
        std::string block(std::min<std::size_t>(chunk, 8192), '\0');
        while (reader.HasMore()) {
            ByteRange output(block.data(), block.data() + block.size());
            // ReadSome moves output.current past the bytes it delivered, so the append takes just
            // those and not the whole block.
            reader.ReadSome(output);
            read.append(block.data(), output.current);
        }
        EXPECT_EQ(read, content.substr(100));
        EXPECT_TRUE(reader.AtEnd());

        // Rewind goes to offset 0 and not back to 100, so the second pass must deliver all 150
        // bytes.
        reader.Rewind();
        testing_support::RecordingReceiver receiver;
        PumpReaderToReceiver(reader, receiver);
        EXPECT_EQ(receiver.bytes, content);
    }
    // Two bytes are left from offset 148, so an exact read of eight cannot be met.
    FileReader reader(file, 148);
    char eight[8];
    EXPECT_THROW(reader.ReadExactly(eight, eight + 8), NoMoreData);
}

TEST_F(FilePathsTest, FileThatShrinksUnderItsReaderEndsInAnErrorInsteadOfSpinning) {
    WriteBytes(scratch_.Join("file"), AlphabetBytes(5000));
    FileReadingPath file(At("file"), FileShare::ReadWrite);
    // The reader is built while the file still has 5000 bytes, and the cut to 10 comes afterwards.
    // The ten bytes that are left must still reach the receiver before the error.
    FileReader reader(file, 0);
    ASSERT_EQ(truncate(scratch_.Join("file").c_str(), 10), 0);
    testing_support::RecordingReceiver receiver;
    EXPECT_THROW(PumpReaderToReceiver(reader, receiver), EndOfFileError);
    EXPECT_EQ(receiver.bytes, AlphabetBytes(10));
}

TEST_F(FilePathsTest, InjectedReadFailureUsesTheReadTable) {
    WriteBytes(scratch_.Join("file"), "abc");
    FileReadingPath file(At("file"), FileShare::Read);
    // Built before the faults go in, so that only the read itself can fail. EIO gives code 30
    // here, while the same errno from a flush gives 29.
    FileReader reader(file, 0);
    FileCallFaults faults;
    faults.Fail("PRead", {EIO, 1, ""});
    ScopedFileSystemCalls installed(faults);
    char out[3];
    EXPECT_EQ(OpenFailure([&] { reader.ReadExactly(out, out + 3); }),
              "FileSeekError 30 " + scratch_.Join("file"));
}

TEST_F(FilePathsTest, FileDataSinkWritesEachStreamFromItsStartPositionAndFlushes) {
    WriteBytes(scratch_.Join("file"), "HEADER");
    FileWritingPath file(At("file"), FileWritingPath::Mode::OpenAlways);
    const std::string body = AlphabetBytes(10000);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        // Offset 6 is just past "HEADER". Each round writes the same 10000 bytes over the last
        // ones; a sink that appended instead would make the file grow.
        FileDataSink sink(file, 6, WriteDurability::SurvivesCrash);
        testing_support::FeedInChunks(sink, body, chunk);
        EXPECT_EQ(ReadBytes(scratch_.Join("file")), "HEADER" + body);
    }
    FileCallFaults faults;
    faults.Fail("FSync", {EIO, 1, ""});
    ScopedFileSystemCalls installed(faults);
    FileDataSink sink(file, 0, WriteDurability::SurvivesCrash);
    sink.Start();
    // No data is sent between Start and Finish, so the error must come from the flush, which
    // SurvivesCrash calls for.
    EXPECT_EQ(OpenFailure([&] { sink.Finish(); }),
              "FilePermissionError 29 " + scratch_.Join("file"));
}

}  // namespace
