/*
 * Drives RestartFileWriter against real files in a scratch directory and compares what lands on
 * disk with a generated body and with digests computed separately here. Each test feeds the body
 * from one thread and reads both files back: after Flush where the final content matters, before
 * it where the order of the writes does. A failing write call and a closed hash file show how an
 * error on either side surfaces. The writer borrows both open files, so it is declared after them
 * and destroyed first.
 */
#include "net/restartable/restart_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "crypto/digests/digest_registry.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "net/restartable/block_hashes.h"
#include "testing/chunked_feed.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::ReadBytes;
using WindowsPlatform::FileWritingPath;

// Expected hash file text for the whole blocks from index firstBlock up to body offset end; a
// block that would cross end is left out. With blocks of 10,000 bytes, firstBlock 3 and end
// 2,600,000 give blocks 3 to 259, so 257 digests of 64 hex digits each.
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
    // Gives both helpers several turns: a run is 25 blocks, or 250,000 bytes, so this makes ten
    // full runs and one of 100,000. The write buffer holds 262,144 bytes, so its fills and the
    // runs end at different places.
    const std::string body_ = testing_support::GeneratedBytes(0, 2'600'000);
};

TEST_F(RestartFileWriterTest, WritesTheBodyAndItsDigestsAcrossBufferFills) {
    // Starting at 30,000 moves the runs and digest positions by three blocks. The two smaller
    // chunk sizes pass through the gathering buffer, and 10,001 makes a chunk straddle its end; a
    // chunk as large as the buffer bypasses it while it is empty.
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{30000}}) {
        for (const std::size_t chunkSize :
             {std::size_t{4096}, std::size_t{10001}, kRestartWriteBufferSize,
              testing_support::kWholeInput}) {
            SCOPED_TRACE("from " + std::to_string(offset) + " in chunks of " +
                         std::to_string(chunkSize));
            testing_support::WriteBytes(Temporary(), body_.substr(0, offset));
            // Filler for the header and the digests before offset: 64 bytes for offset 0, 64 + 3 *
            // 64 = 256 for 30,000. The writer starts behind it, so the comparison below does too.
            testing_support::WriteBytes(Hashes(), std::string(HashFileOffsetOf(offset), 'h'));
            {
                // The mode must keep existing content, because the final comparison covers the
                // bytes before offset as well.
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
// Enough is written for both helpers to take their turns.
TEST_F(RestartFileWriterTest, TheHashFileNeverRunsAheadOfTheBody) {
    FileWritingPath temporary(FileLocation(Temporary()), FileWritingPath::Mode::CreateAlways);
    FileWritingPath hashes(FileLocation(Hashes()), FileWritingPath::Mode::CreateAlways);
    RestartFileWriter writer;
    writer.Start(temporary, hashes, 0);
    const std::size_t written = 8 * kRestartWriteBufferSize + 25000;
    for (std::size_t at = 0; at < written; at += 4096) {
        writer.Write(body_.data() + at, body_.data() + std::min(at + 4096, written));
    }

    // The digests first: the body bytes they vouch for went out before them.
    const std::string hashFile = ReadBytes(Hashes());
    // The file may still be shorter than its header if no helper has written yet; without the
    // clamp substr would throw.
    const std::string digests =
        hashFile.substr(std::min<std::size_t>(hashFile.size(), kHashFileHeaderSize));
    const std::string onDisk = ReadBytes(Temporary());
    // Eight full buffers, 2,097,152 bytes, have gone out; the last 25,000 wait in memory until
    // Flush.
    EXPECT_EQ(onDisk, body_.substr(0, 8 * kRestartWriteBufferSize));
    // The helpers take turns, so a later run's digests may precede an earlier one's.
    const std::string notYet(kBlockDigestSize, '\0');
    for (std::uint64_t n = 0; n < digests.size() / kBlockDigestSize; ++n) {
        const std::string digest = digests.substr(n * kBlockDigestSize, kBlockDigestSize);
        // If run 1 is recorded before run 0, the 25 digest places of run 0 read as zero bytes. Hex
        // text holds no zero byte, so a real digest is not skipped here.
        if (digest == notYet) continue;
        SCOPED_TRACE("block " + std::to_string(n));
        EXPECT_LE((n + 1) * kRestartBlockSize, onDisk.size());
        EXPECT_EQ(digest, DigestsOf(body_, n, (n + 1) * kRestartBlockSize));
    }
    writer.Flush();
}

// A body that arrives in small pieces goes out in few system calls, as libcurl's does in
// its 256 KiB blocks: on slow cores each call costs more than the copy it saves.
TEST_F(RestartFileWriterTest, ABodyInSmallPiecesGoesOutInBlocksOfAQuarterMebibyte) {
    constexpr std::size_t kQuarterMebibyte = std::size_t{1} << 18;
    const std::size_t written = 8 * kQuarterMebibyte;
    FileWritingPath temporary(FileLocation(Temporary()), FileWritingPath::Mode::CreateAlways);
    FileWritingPath hashes(FileLocation(Hashes()), FileWritingPath::Mode::CreateAlways);
    testing_support::FileCallFaults calls;
    {
        WindowsPlatform::ScopedFileSystemCalls installed(calls);
        RestartFileWriter writer;
        writer.Start(temporary, hashes, 0);
        for (std::size_t at = 0; at < written; at += 4096) {
            writer.Write(body_.data() + at, body_.data() + at + 4096);
        }
        writer.Flush();
    }
    EXPECT_EQ(ReadBytes(Temporary()), body_.substr(0, written));
    // One write a block of the body, one a run of digests.
    const std::size_t runs = (written + kRestartDigestRunSize - 1) / kRestartDigestRunSize;
    // Eight body writes plus nine runs (2,097,152 / 250,000, rounded up) allow 17 calls; writing
    // each 4096-byte piece by itself would take 512 for the body alone.
    EXPECT_LE(static_cast<std::size_t>(calls.calls["PWrite"]), written / kQuarterMebibyte + runs);
}

// The digests are written on a helper thread: its failures reach the caller as their
// own class. A failed body write hands nothing to it, so no digest follows.
TEST_F(RestartFileWriterTest, FailuresOfEitherFileReachTheCaller) {
    const std::size_t written = 3 * kRestartWriteBufferSize;
    {
        SCOPED_TRACE("the temporary file");
        FileWritingPath temporary(FileLocation(Temporary()), FileWritingPath::Mode::CreateAlways);
        FileWritingPath hashes(FileLocation(Hashes()), FileWritingPath::Mode::CreateAlways);
        testing_support::FileCallFaults faults;
        // Only the first write fails and later ones would succeed, so two empty files at the end
        // show that nothing was retried.
        faults.Fail("PWrite", {.error = ENOSPC, .times = 1, .pathPart = "", .after = 0});
        WindowsPlatform::ScopedFileSystemCalls installed(faults);
        RestartFileWriter writer;
        writer.Start(temporary, hashes, 0);
        // The span exceeds the buffer, so it goes straight to the temporary file and throws before
        // a run is handed to a helper.
        EXPECT_THROW(writer.Write(body_.data(), body_.data() + written), DiskFullError);
        writer.Flush();
        EXPECT_EQ(ReadBytes(Temporary()), "");
        EXPECT_EQ(ReadBytes(Hashes()), "");
    }
    {
        SCOPED_TRACE("the hash file");
        FileWritingPath temporary(FileLocation(Temporary()), FileWritingPath::Mode::CreateAlways);
        FileWritingPath hashes(FileLocation(Hashes()), FileWritingPath::Mode::CreateAlways);
        hashes.Close();
        RestartFileWriter writer;
        writer.Start(temporary, hashes, 0);
        // The helper fails on its own thread, so the error may surface in Write or only in Flush;
        // either one counts.
        const auto writeAll = [&] {
            writer.Write(body_.data(), body_.data() + written);
            writer.Flush();
        };
        EXPECT_THROW(writeAll(), FileIOError);
        // The whole span is written before its first run is handed over, so the body is complete
        // even if Write is the call that throws.
        EXPECT_EQ(ReadBytes(Temporary()), body_.substr(0, written));
        EXPECT_EQ(ReadBytes(Hashes()), "");
    }
}

}  // namespace
