#include "net/restartable/restart_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crypto/digests/digest_registry.h"
#include "crypto/startup/crypto_startup.h"
#include "net/restartable/block_hashes.h"
#include "testing/chunked_feed.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::ReadBytes;
using WindowsPlatform::FileWritingPath;

std::string DigestsOf(const std::string& body, std::uint64_t firstBlock, std::uint64_t end) {
    std::string digests;
    for (std::uint64_t n = firstBlock; (n + 1) * kRestartBlockSize <= end; ++n) {
        const char* begin = body.data() + n * kRestartBlockSize;
        digests += HashBytes(begin, begin + kRestartBlockSize, GetSHA256Digest()).ToHexString();
    }
    return digests;
}

class RestartFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }

    std::string Temporary() const { return scratch_.Join("t"); }
    std::string Hashes() const { return scratch_.Join("h"); }

    testing_support::ScratchDirectory scratch_;
    const std::string body_ = testing_support::GeneratedBytes(0, 2'600'000);
};

TEST_F(RestartFileWriterTest, WritesTheBodyAndItsDigestsAcrossBufferFills) {
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{30000}}) {
        for (const std::size_t chunkSize :
             {std::size_t{4096}, std::size_t{10001}, kRestartWriteBufferSize,
              testing_support::kWholeInput}) {
            SCOPED_TRACE("from " + std::to_string(offset) + " in chunks of " +
                         std::to_string(chunkSize));
            testing_support::WriteBytes(Temporary(), body_.substr(0, offset));
            testing_support::WriteBytes(Hashes(), std::string(HashFileOffsetOf(offset), 'h'));
            {
                FileWritingPath temporary(FileLocation(Temporary()),
                                          FileWritingPath::Mode::OpenAlways);
                FileWritingPath hashes(FileLocation(Hashes()), FileWritingPath::Mode::OpenAlways);
                RestartFileWriter writer;
                writer.Start(temporary, hashes, offset);
                for (std::size_t at = offset; at < body_.size();) {
                    const std::size_t count = std::min(chunkSize, body_.size() - at);
                    writer.Write(body_.data() + at, body_.data() + at + count);
                    at += count;
                }
                writer.Flush();
            }
            EXPECT_EQ(ReadBytes(Temporary()), body_);
            EXPECT_EQ(ReadBytes(Hashes()).substr(HashFileOffsetOf(offset)),
                      DigestsOf(body_, offset / kRestartBlockSize, body_.size()));
        }
    }
}

// A process that dies between flushes leaves no digest of a block it did not write.
TEST_F(RestartFileWriterTest, TheHashFileNeverRunsAheadOfTheBody) {
    FileWritingPath temporary(FileLocation(Temporary()), FileWritingPath::Mode::CreateAlways);
    FileWritingPath hashes(FileLocation(Hashes()), FileWritingPath::Mode::CreateAlways);
    RestartFileWriter writer;
    writer.Start(temporary, hashes, 0);
    const std::size_t written = 3 * kRestartWriteBufferSize + 25000;
    writer.Write(body_.data(), body_.data() + written);

    const std::string onDisk = ReadBytes(Temporary());
    EXPECT_EQ(onDisk.size(), 3 * kRestartWriteBufferSize);
    EXPECT_EQ(ReadBytes(Hashes()).substr(kHashFileHeaderSize), DigestsOf(body_, 0, onDisk.size()));
}

}  // namespace
