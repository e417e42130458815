/*
 * Exercises the compressed file's writer, its two readers and the compression remover, mostly by
 * compressing generated data and comparing what comes back. The helpers work in memory and vary
 * how many bytes pass per call, because results must not depend on where chunks break. Other tests
 * damage the bytes at chosen offsets or go through real files. Generated data come from fixed
 * seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "data/archive/compressed_file_block_reader.h"
#include "data/archive/compressed_file_reader.h"
#include "data/archive/compressed_file_writer.h"
#include "data/archive/compression_remover.h"
#include "data/files/file_paths.h"
#include "testing/filter_harness.h"
#include "testing/scratch_directory.h"

using testing_support::ChunkedReader;
using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::ReadAll;
using testing_support::RecordingReceiver;

namespace {

// Writes to a receiver instead of a file, so the checksum field stays zero; the exact bytes
// expected below rely on that.
std::string Compress(const std::string& data, std::size_t chunk = 4096) {
    RecordingReceiver out;
    CompressedFileWriter writer;
    writer.SetReceiver(&out);
    FeedInChunks(writer, data, chunk);
    return out.bytes;
}

// chunk bounds what the source gives per read, readBlock what is asked of the reader; the two vary
// independently.
std::string Decompress(const std::string& file, std::size_t chunk = 4096, std::uint64_t limit = 0,
                       std::size_t readBlock = 4096) {
    ChunkedReader source(file, chunk);
    CompressedFileReader reader;
    reader.SetByteLimit(limit);
    reader.Open(source);
    return ReadAll(reader, readBlock);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

// Half compressible text, half random bytes.
std::string MixedData(std::size_t size) {
    std::string data;
    // Whole lines only, so the text may run past the half: for 2000 bytes it stops at 1004,
    // leaving 996 random ones.
    for (int i = 0; data.size() < size / 2; ++i)
        data += "entry " + std::to_string(i) + " of the site list\n";
    // The size must leave room for that overrun, since the difference is unsigned.
    data += RandomBytes(size - data.size(), 7);
    return data;
}

}  // namespace

TEST(CompressedFileTest, EmptyStreamGivesTheExactBytes) {
    // 20 bytes: the 8-byte signature, whose last byte is the first \0, 4 checksum bytes, then the
    // 2-byte zlib header, an empty 2-byte block and the Adler-32, which is 1 for no data. The
    // explicit length keeps the zeros in the string.
    EXPECT_EQ(Compress(""), std::string("##SC001\0\0\0\0\0\x78\x9c\x03\x00\x00\x00\x00\x01", 20));
    EXPECT_EQ(Decompress(Compress("")), "");
}

TEST(CompressedFileTest, RoundTripsInEveryChunkSize) {
    const std::string data = MixedData(50000);
    const std::string file = Compress(data);
    EXPECT_EQ(file.substr(0, 12), std::string("##SC001\0\0\0\0\0", 12));
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        // How the input is cut must not show in the compressed bytes.
        EXPECT_EQ(Compress(data, chunk), file);
        EXPECT_EQ(Decompress(file, chunk), data);
        // The whole-input marker is replaced by 100000, more than the 50000 bytes of data, so a
        // single read can take them all.
        EXPECT_EQ(Decompress(file, 4096, 0, chunk == testing_support::kWholeInput ? 100000 : chunk),
                  data);
    }
}

TEST(CompressedFileTest, StoredChecksumIsNotCompared) {
    std::string file = Compress("abc");
    // Offsets 8 and 11 are the first and last of the four checksum bytes.
    file[8] = 'x';
    file[11] = 'y';
    EXPECT_EQ(Decompress(file), "abc");
}

TEST(CompressedFileTest, TrailingBytesAfterTheStreamAreIgnored) {
    const std::string data = MixedData(3000);
    EXPECT_EQ(Decompress(Compress(data) + "12345"), data);
}

TEST(CompressedFileTest, DamagedFilesRaiseTheirErrors) {
    const std::string file = Compress(MixedData(20000));
    // The signature is complete, but only 3 of the 4 checksum bytes follow, so the header read
    // itself fails.
    EXPECT_THROW(Decompress(file.substr(0, 11)), NoMoreData);
    // The literal replaces 7 bytes; the signature's closing zero comes from the original file.
    EXPECT_THROW(Decompress("##SC002" + file.substr(7)), FileStartingBytesNotRecognized);
    // A whole header with no stream behind it fails already in Open, which fills the look-ahead.
    EXPECT_THROW(Decompress(file.substr(0, 12)), ZlibError);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        // Only the last byte of the Adler-32 is gone, so the stream must be seen to end, not just
        // yield its data.
        EXPECT_THROW(Decompress(file.substr(0, file.size() - 1), chunk), ZlibError);
        EXPECT_THROW(Decompress(file.substr(0, file.size() / 2), chunk), ZlibError);
    }
    std::string corrupt = file;
    // Past the 12-byte header and the 2-byte zlib header, so the compressed data are hit. Either
    // the decoding or the final Adler-32 notices.
    corrupt[100] ^= 0x5a;
    corrupt[101] ^= 0x5a;
    EXPECT_THROW(Decompress(corrupt), ZlibError);
}

TEST(CompressedFileTest, DamagedStreamsCarryZlibsOwnText) {
    const std::string file = Compress(MixedData(20000));
    std::string header = file;
    // The two zlib header bytes, read as one big-endian number, must be a multiple of 31; this
    // flip changes it by 256, which is not.
    header[12] ^= 0x01;
    std::string check = file;
    // The data still inflate in full; only the comparison with the stored Adler-32 fails.
    check.back() ^= 0x01;
    const struct {
        const char* what;
        std::string file;
        const char* message;
    } cases[] = {
        {"a damaged zlib header", header, "class ZlibError: incorrect header check"},
        {"a damaged Adler-32", check, "class ZlibError: incorrect data check"},
        {"a cut stream", file.substr(0, file.size() / 2), "class ZlibError: buffer error"},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(c.what) + " in chunks of " + std::to_string(chunk));
            // Caught by hand because the text matters here, not just the type.
            try {
                Decompress(c.file, chunk);
                ADD_FAILURE() << "decompressed";
            } catch (const ZlibError& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
}

TEST(CompressedFileTest, ByteLimitIsCheckedBeforeEachRead) {
    const std::string data = MixedData(2000);
    const std::string file = Compress(data);
    // Open has already inflated 1024 bytes ahead, so the count is 1036 and the first read throws.
    EXPECT_THROW(Decompress(file, 4096, 100), UntrustedByteLimitExceeded);
    EXPECT_EQ(Decompress(file, 4096, 0), data);
    // 12 header bytes and 2000 of data reach the limit exactly, which is still allowed.
    EXPECT_EQ(Decompress(file, 4096, 2012), data);
    // The first read starts at a count of 1036 and passes. It hands out 1500 bytes, then the
    // refill takes the last 500 and brings the count to 2012, so the second read throws.
    EXPECT_THROW(Decompress(file, 4096, 2011, 1500), UntrustedByteLimitExceeded);
}

TEST(CompressedFileTest, ReadExactlyBeyondTheDataRaisesNoMoreData) {
    ChunkedReader source(Compress("abc"), 4096);
    CompressedFileReader reader;
    reader.Open(source);
    char buffer[4];
    EXPECT_THROW(reader.ReadExactly(buffer, buffer + 4), NoMoreData);
}

TEST(CompressedFileTest, RewindStartsAgainFromTheHeader) {
    const std::string data = MixedData(5000);
    // Chunks of 7 split the 8-byte signature, on the first opening and again after the rewind.
    ChunkedReader source(Compress(data), 7);
    CompressedFileReader reader;
    reader.Open(source);
    char buffer[100];
    reader.ReadExactly(buffer, buffer + 100);
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader), data);
}

TEST(CompressedFileTest, BodyInflatesWithPythonsZlib) {
    testing_support::ScratchDirectory scratch;
    const std::string data = MixedData(300000);
    const std::string file = Compress(data);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(scratch.Join("data.sc"), std::ios::binary) << file;
    const std::string command =
        "python3 -c \"import sys, zlib; d = open(sys.argv[1], 'rb').read(); "
        "sys.stdout.buffer.write(zlib.decompress(d[12:]))\" " +
        scratch.Join("data.sc");
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string inflated;
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        inflated.append(buffer, n);
    // A nonzero status means Python failed, for example on a stream it could not inflate.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_TRUE(inflated == data);
}

TEST(CompressedFileTest, HundredMegabytesOfRandomBytesRoundTripThroughAFile) {
    testing_support::ScratchDirectory scratch;
    const FileLocation location(scratch.Join("random.sc"));
    constexpr std::size_t kBlock = 1 << 20;
    constexpr int kBlocks = 100;
    // Advances the generator it is given, so two generators with one seed yield the same blocks in
    // the same order. The expected data are thus made again while reading, and the 100 MiB are
    // never held in memory. The block size is a multiple of 8, which keeps the last copy inside
    // the string.
    auto block = [](std::mt19937_64& generator) {
        std::string bytes(kBlock, '\0');
        for (std::size_t i = 0; i < kBlock; i += 8) {
            std::uint64_t value = generator();
            std::memcpy(&bytes[i], &value, 8);
        }
        return bytes;
    };
    std::mt19937_64 writing(11);
    {
        // The inner scope closes the file before it is opened for reading; the writer, declared
        // later, goes first.
        WindowsPlatform::FileWritingPath file(location,
                                              WindowsPlatform::FileWritingPath::Mode::CreateAlways);
        CompressedFileWriter writer;
        writer.AttachFile(file, 0, WriteDurability::WorkingFile);
        writer.Start();
        for (int i = 0; i < kBlocks; ++i) writer.Receive(block(writing));
        writer.Finish();
    }
    std::mt19937_64 reading(11);
    WindowsPlatform::FileReadingPath file(location, WindowsPlatform::FileShare::Read);
    CompressedFileReader reader;
    reader.OpenFile(file);
    std::string buffer(kBlock, '\0');
    int equalBlocks = 0;
    for (int i = 0; i < kBlocks; ++i) {
        reader.ReadExactly(buffer.data(), buffer.data() + kBlock);
        equalBlocks += buffer == block(reading);
    }
    EXPECT_EQ(equalBlocks, kBlocks);
    // Rules out extra bytes after the last block, which the block count alone would miss.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(CompressedFileTest, BlockReaderDeliversTheDataInBufferSizedRuns) {
    testing_support::ScratchDirectory scratch;
    const std::string data = MixedData(10000);
    // For the empty content Open leaves no current run, so the loop body must not execute at all.
    for (const std::string& content : {data, std::string()}) {
        std::ofstream(scratch.Join("blocks.sc"), std::ios::binary) << Compress(content);
        WindowsPlatform::FileReadingPath file(FileLocation(scratch.Join("blocks.sc")),
                                              WindowsPlatform::FileShare::Read);
        char buffer[2048];
        CompressedFileBlockReader blocks(buffer, buffer + sizeof buffer);
        blocks.Open(file);
        std::string read;
        while (blocks.HasMore()) {
            EXPECT_LE(blocks.Current().size(), sizeof buffer);
            // Copied before Next, which reuses the buffer. The 10000 bytes arrive as four runs of
            // 2048 and one of 1808.
            read += blocks.Current();
            blocks.Next();
        }
        EXPECT_TRUE(read == content);
    }
}

TEST(CompressionRemoverTest, PassesPlainStreamsAndDecompressesCompressedOnes) {
    const std::string text(100, 'p');
    const std::string data = MixedData(10000);
    // The input of 11 bytes has the signature but is one byte short of a full header, and it must
    // come out unchanged, as must input shorter than the signature.
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"12345", "12345"},     {"", ""},
        {text, text},           {std::string("##SC001\0abc", 11), std::string("##SC001\0abc", 11)},
        {Compress(data), data},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(chunk);
            RecordingReceiver out;
            CompressionRemover remover;
            remover.SetReceiver(&out);
            FeedInChunks(remover, c.input, chunk);
            EXPECT_TRUE(out.bytes == c.output);
            // The receiver must see one Start, before anything else, and a Finish at the end,
            // whether or not the input was compressed and even when it was empty.
            EXPECT_EQ(out.events.substr(0, 2), "S ");
            EXPECT_EQ(out.events.find('S', 1), std::string::npos);
            EXPECT_EQ(out.events.back(), 'F');
        }
    }
}
