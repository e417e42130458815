/*
 * Writes inputs of many sizes and kinds to a scratch file and checks the result from outside: the
 * header and trailer bytes against checksums computed separately, and the content through zlib as
 * well as through the project's own reader. Text, random bytes and zeros differ widely in how far
 * they compress, and the sizes sit on and around multiples of kBlock. Each case runs with one
 * worker and with four.
 */
#include "data/archive/compressed_file_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "data/archive/compressed_file_reader.h"
#include "data/codecs/checksum_receiver.h"
#include "data/files/file_paths.h"
#include "testing/chunked_feed.h"
#include "testing/file_bytes.h"
#include "testing/filter_harness.h"
#include "testing/pipeline_doubles.h"
#include "testing/scratch_directory.h"
#include "testing/zlib_inflate.h"

namespace {

constexpr std::size_t kBlock = 128 * 1024;

std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The number varies from line to line (0, 2919, 838, ...), so the lines are similar but not
// identical; the resize may cut the last one short.
std::string TextLines(std::size_t size) {
    std::string data;
    for (int i = 0; data.size() < size; ++i)
        data += "2026-12-15 site " + std::to_string(i * 7919 % 5000) + " gathered\n";
    data.resize(size);
    return data;
}

std::string RandomBytes(std::size_t size) {
    // Seeding with the size gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(size);
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(generator());
    return data;
}

std::string Zeros(std::size_t size) { return std::string(size, '\0'); }

std::string WriteFile(const testing_support::ScratchDirectory& scratch, const std::string& data,
                      unsigned workers) {
    const FileLocation location(scratch.Join("written.sc"));
    {
        // The inner scope destroys the writer and then the file before the bytes are read back;
        // CreateAlways replaces what the previous case left under the same name.
        WindowsPlatform::FileWritingPath file(location,
                                              WindowsPlatform::FileWritingPath::Mode::CreateAlways);
        CompressedFileWriter writer(workers);
        writer.AttachFile(file, 0, WriteDurability::WorkingFile);
        // Chunks of 4096 bytes mean 32 of them make up one kBlock, so blocks are gathered over
        // many calls.
        testing_support::FeedInChunks(writer, data, 4096);
    }
    return testing_support::ReadBytes(location.GetText());
}

std::string ReadWithFerrio(const std::string& file) {
    testing_support::ChunkedReader source(file, 65536);
    CompressedFileReader reader;
    reader.Open(source);
    return testing_support::ReadAll(reader);
}

}  // namespace

// The header holds the CRC-32/BZIP2 and the zlib trailer the Adler-32 of the whole input,
// however many blocks and workers made the stream, and both readers give the input back.
TEST(CompressedFileWriterTest, EveryBlockEdgeReadsBackWithTheWholeInputsChecksums) {
    const std::size_t sizes[] = {0,      1,          32 * 1024,      kBlock - 1,
                                 kBlock, kBlock + 1, 3 * kBlock + 5, 9 * kBlock + 3};
    const struct {
        const char* what;
        std::string (*make)(std::size_t);
    } contents[] = {{"text", TextLines}, {"random bytes", RandomBytes}, {"zeros", Zeros}};
    testing_support::ScratchDirectory scratch;
    for (const auto& content : contents) {
        for (std::size_t size : sizes) {
            const std::string data = content.make(size);
            ChecksumReceiver crc;
            crc.Start();
            crc.Receive(data);
            // The inner call with a null buffer returns Adler-32's starting value, 1.
            const auto adler =
                adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()),
                        static_cast<uInt>(data.size()));
            for (unsigned workers : {1u, 4u}) {
                SCOPED_TRACE(std::to_string(size) + " bytes of " + content.what + ", " +
                             std::to_string(workers) + " workers");
                const std::string file = WriteFile(scratch, data, workers);
                // The least possible is 12 header bytes plus the 8 of an empty zlib stream (2
                // header, 2 for an empty block, 4 checksum); stopping here keeps the substr calls
                // below in range.
                ASSERT_GE(file.size(), 20u);
                EXPECT_EQ(file.substr(0, 8), kCompressedFileSignature);
                // The register is read without the final inversion, so it is complemented here as
                // the writer does.
                EXPECT_EQ(file.substr(8, 4), BigEndian(~crc.GetRegister()));
                EXPECT_EQ(file.substr(12, 2), "\x78\x9c");
                EXPECT_EQ(file.substr(file.size() - 4), BigEndian(adler));
                // Comparing inside EXPECT_TRUE keeps a failure from printing strings of up to a
                // megabyte.
                EXPECT_TRUE(testing_support::ZlibInflate(file.substr(12)) == data);
                EXPECT_TRUE(ReadWithFerrio(file) == data);
            }
        }
    }
}
