// The restartable handler over the HTTP client over sockets, against the loopback
// content server's range route: what goes over the wire and what stays on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crypto/startup/crypto_startup.h"
#include "net/restartable/http_restartable_handler.h"
#include "net/restartable/restartable_errors.h"
#include "net/socketclient/http_socket_client.h"
#include "net/socketclient/socket_client_errors.h"
#include "testing/file_bytes.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RangeRequests;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Exactly ten blocks of 10,000 bytes.
constexpr std::uint64_t kSize = 100000;
constexpr TimeInterval kTimeout = 5'000'000;

// Attempts within a test share the handler, the job folder and the server, so a second attempt
// meets the files that the first one left.
class RestartableDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        fs::create_directories(JobFolder().GetText());
    }

    FileLocation JobFolder() const { return FileLocation(scratch_.Join("7")); }
    std::string InJob(std::string_view name) const {
        return JobFolder().GetText() + "/" + std::string(name);
    }

    // One attempt of the job: set-up, preparation and the transfer over sockets.
    void Attempt() {
        handler_.Setup(item_, server_.Url("/f"), JobFolder(), "f", 1, {}, {});
        // A fatal assertion in a helper returns from that helper only; the calling test carries
        // on.
        ASSERT_TRUE(handler_.PrepareResume());
        struct Closer {
            HttpRestartableHandler& handler;
            // Runs whether the transfer returns or throws, so the files are closed before a test
            // inspects or alters them or starts the next attempt.
            ~Closer() { handler.CloseFiles(); }
        } closer{handler_};
        SendHTTPRequest(handler_, settings_, kTimeout, CertificateHandling::Full);
    }

    // The Range field of the last request the server saw.
    std::string LastRange() const {
        // An empty result means either that no request came or that the last one had no Range
        // field.
        const auto requests = server_.Requests();
        if (requests.empty()) return "";
        return testing_support::FindField(requests.back().headers, "Range").value_or("");
    }

    // A first attempt that the server cuts after 25,000 bytes.
    void CutAt25000() {
        server_.ServeRanges("/f", source_, {.cutAfter = 25000});
        EXPECT_THROW(Attempt(), Http_err_SHORT_RESPONSE);
        ASSERT_EQ(LastRange(), "bytes=0-");
        // Two complete blocks: a 64-byte header plus 2 * 64 digest bytes. The 5,000 bytes of the
        // third block are in f_tmp but have no digest.
        ASSERT_EQ(fs::file_size(InJob("f_hash")), 192u);
        ASSERT_EQ(ReadBytes(InJob("f_tmp")), source_.substr(0, 25000));
    }

    // Declared first and so destroyed last, after the handler that works in it.
    testing_support::ScratchDirectory scratch_;
    testing_support::LoopbackContentServer server_;
    HttpConnectionSettings settings_;
    const std::string source_ = testing_support::GeneratedBytes(0, kSize);
    const DownloadItem item_{"",  std::to_string(kSize), "",
                             "f", ItemWanted::Yes,       ItemIdentity::ByOrdinal,
                             1,   ItemSkipping::No};
    HttpRestartableHandler handler_{{}};
};

// The 5,000 bytes past offset 20,000 are requested again, since no digest covers them.
TEST_F(RestartableDownloadTest, ACutTransferResumesFromItsLastCompleteBlock) {
    CutAt25000();
    server_.ServeRanges("/f", source_);
    Attempt();
    EXPECT_EQ(LastRange(), "bytes=20000-");
    EXPECT_EQ(ReadBytes(InJob("f")), source_);
    EXPECT_FALSE(fs::exists(InJob("f_hash")));
    EXPECT_FALSE(fs::exists(InJob("f_tmp")));
}

// The last byte of a 100,000-byte file is 99,999, so a range ending at 99,998 is one byte short.
TEST_F(RestartableDownloadTest, ARangeNotReachingTheEndIsRefused) {
    CutAt25000();
    server_.ServeRanges("/f", source_, {.contentRange = "bytes 20000-99998/100000"});
    EXPECT_THROW(Attempt(), HttpRestartableBadRangeSpecifier);
    EXPECT_EQ(LastRange(), "bytes=20000-");
    EXPECT_FALSE(fs::exists(InJob("f")));
    // The refused attempt leaves both recorded digests in place.
    EXPECT_EQ(fs::file_size(InJob("f_hash")), 192u);
}

TEST_F(RestartableDownloadTest, ADamagedHashFileRestartsFromZero) {
    CutAt25000();
    std::string hashes = ReadBytes(InJob("f_hash"));
    // Byte 100 lies in the first block's digest, bytes 64 to 127. Resuming needs an unbroken row
    // of matching blocks from the start, so even the intact second block does not count.
    hashes[100] ^= 0x20;
    WriteBytes(InJob("f_hash"), hashes);
    server_.ServeRanges("/f", source_);
    Attempt();
    EXPECT_EQ(LastRange(), "bytes=0-");
    EXPECT_EQ(ReadBytes(InJob("f")), source_);
}

TEST_F(RestartableDownloadTest, AServerIgnoringTheRangeSendsTheWholeFileAgain) {
    CutAt25000();
    server_.ServeRanges("/f", source_, {.ranges = RangeRequests::Ignore});
    Attempt();
    EXPECT_EQ(LastRange(), "bytes=20000-");
    // The request asked for 20,000 onwards but the reply starts at zero; appending it there would
    // give 120,000 bytes, so equality shows that the body was placed from the start.
    EXPECT_EQ(ReadBytes(InJob("f")), source_);
}

}  // namespace
