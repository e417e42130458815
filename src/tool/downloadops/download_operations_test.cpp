/*
 * Runs DownloadFileList against a loopback server and checks which files reach the cache, what the
 * log streams say and when too little free space stops the run. The fixture's constructor serves
 * three bodies and writes the matching list. Download then builds a new URL map, logger and
 * settings for one run and returns its output, and CachedDigests looks at the folder afterwards.
 * Server, list and cache folder last for a whole test, so a second Download sees what the first
 * left behind.
 */
#include "tool/downloadops/download_operations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "testing/captured_stream.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/scratch_directory.h"
#include "testing/signed_user_data_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1'048'576;

// A file list of three files of 1 MiB served by a loopback server, downloaded into the
// cache folder of a scratch tool folder with the free space the test says.
class DownloadFileListTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture is constructed, because the constructor already computes
    // SHA-256 digests.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    // Each list line carries the URL, size and digest of the body really served there. The bodies
    // start from 0, 4096 and 8192, which makes them three distinct files.
    DownloadFileListTest() {
        std::ofstream list(tool_.Join("files.txt"), std::ios::binary);
        for (int index = 0; index < 3; ++index) {
            const std::string body = testing_support::GeneratedBytes(index * 4096u, kMiB);
            const std::string path = "/files/f" + std::to_string(index);
            server_.ServeBytes(path, body);
            digests_.push_back(testing_support::Sha256Hex(body));
            records_.emplace_back(server_.Url(path), digests_.back());
            list << "Y::site=CVN Support::menduleid=101::url=" << server_.Url(path)
                 << "::size=" << kMiB << "::hash=" << digests_.back() << "::hashtype=sha256\r\n";
        }
    }

    // The refusal is set only when the run ended with NotEnoughSpace; both stream texts are filled
    // either way.
    struct Outcome {
        std::optional<std::string> refusal;
        std::string out;
        std::string err;
    };

    Outcome Download(std::uint64_t freeBytes, CacheCheck check = CacheCheck::Run) {
        testing_support::CapturedStream out;
        testing_support::CapturedStream err;
        ToolLogger log(out.Get(), err.Get());
        // The history's rows of the listed files, as a run loads them before the list.
        FRUrlMapManager urls;
        // The rows repeat the list's URL, size and digest, and start as NotDownloaded even when an
        // earlier run of the same test fetched the file.
        for (const auto& [url, digest] : records_) {
            urls.Store(DownloadKind::Automatic,
                       UrlRecord(url, std::to_string(kMiB), "sha256", digest, RecordChange::Clean,
                                 std::nullopt, DownloadState::NotDownloaded));
        }
        DownloadOperationSettings settings;
        settings.toolFolder = FileLocation(tool_.Path().string());
        settings.simultaneousDownloads = 3;
        settings.cacheCheck = check;
        // Stands in for the file system's answer, and checks that the folder asked about is the
        // one CachedDigests reads.
        settings.freeSpace = [&](const FileLocation& folder) {
            EXPECT_EQ(folder.GetText(), tool_.Join("cache"));
            return freeBytes;
        };
        Outcome outcome;
        // Any other exception, such as DownloadCompletedWithFailures, leaves this function and
        // fails the test.
        try {
            DownloadFileList(FileLocation(tool_.Join("files.txt")), settings, ServerProxyInfo(),
                             urls, log);
        } catch (const NotEnoughSpace& refused) {
            outcome.refusal = std::string(refused.GetMessageText());
        }
        outcome.out = out.Text();
        outcome.err = err.Text();
        return outcome;
    }

    // Relies on a cached file being named by its digest. The result keeps the order of digests_,
    // so a full cache compares equal to it.
    std::vector<std::string> CachedDigests() const {
        std::vector<std::string> found;
        for (const std::string& digest : digests_) {
            if (fs::exists(fs::path(tool_.Join("cache")) / digest)) found.push_back(digest);
        }
        return found;
    }

    testing_support::LoopbackContentServer server_;
    testing_support::ScratchDirectory tool_;
    std::vector<std::string> digests_;
    std::vector<std::pair<std::string, std::string>> records_;  // (URL, SHA-256)
};

TEST_F(DownloadFileListTest, TheFreeSpaceMustHoldTheFilesAndTheirAllowance) {
    // Both figures read 3MB: the message gives the content size without the allowance, and each
    // size is rounded down.
    const std::string refusal =
        "Cache folder does not have enough space to download. Required=3MB, Avaiable=3MB";
    // The content is 3,145,728 bytes and the allowance 3 x 300, so 3,146,628 bytes are just
    // enough. The refused row must come first, since it expects an empty cache and no requests,
    // and the next row leaves both behind.
    const struct {
        const char* name;
        std::uint64_t freeBytes;
        bool refused;
    } cases[] = {
        {"only the content size free", 3 * kMiB, true},
        {"the content and 300 bytes per file free", 3 * kMiB + 900, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = Download(row.freeBytes);
        if (row.refused) {
            EXPECT_EQ(outcome.refusal, refusal);
            EXPECT_EQ(outcome.err, "ERROR: " + refusal + "\n");
            EXPECT_TRUE(CachedDigests().empty());
            EXPECT_TRUE(server_.Requests().empty()) << "nothing is fetched";
        } else {
            EXPECT_EQ(outcome.refusal, std::nullopt) << outcome.err;
            EXPECT_NE(outcome.out.find("Number of files selected = 3, files to download = 3 "
                                       "(3 unique), Max download jobs = 3.\nDisk Space "
                                       "Required=3MB\n"),
                      std::string::npos)
                << outcome.out;
            EXPECT_NE(outcome.out.find("Download operation completed. 3 success, 0 failed.\n"),
                      std::string::npos)
                << outcome.out;
            EXPECT_EQ(CachedDigests(), digests_);
        }
    }
}

TEST_F(DownloadFileListTest, OnlyTheCacheCheckFindsFilesPutInTheCacheByHand) {
    // A line a user damaged: reported, and the other lines go on.
    std::ofstream(tool_.Join("files.txt"), std::ios::binary | std::ios::app)
        << "Y::site=CVN Support::menduleid=101::url=" << server_.Url("/files/x")
        << "::size=5::hash=../x::hashtype=sha256\r\n";
    const struct {
        const char* name;
        CacheCheck check;
        std::string notice;
        std::string selection;
    } cases[] = {
        {"checked", CacheCheck::Run, "Cache check completed.\n",
         "files to download = 2 (2 unique)"},
        {"check skipped", CacheCheck::Skip, "Cache folder check skipped as specified.\n",
         "files to download = 3 (3 unique)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Drops what the previous row downloaded, so that the hand-made copy is the only listed
        // content in the folder.
        fs::remove_all(tool_.Join("cache"));
        fs::create_directory(tool_.Join("cache"));
        // These are the bytes of the second listed file under a name that is not its digest, so
        // only a check of the contents can match it. With the check 3 - 1 = 2 files remain to
        // download, without it all 3.
        std::ofstream(fs::path(tool_.Join("cache")) / "copied.bin", std::ios::binary)
            << testing_support::GeneratedBytes(4096, kMiB);
        const Outcome outcome = Download(10 * kMiB, row.check);
        EXPECT_NE(outcome.out.find(row.notice), std::string::npos) << outcome.out;
        // The damaged line counts as selected, 3 + 1 = 4, but not among the files to download.
        EXPECT_NE(outcome.out.find("Number of files selected = 4, " + row.selection),
                  std::string::npos)
            << outcome.out;
        EXPECT_NE(outcome.err.find("ERROR: "), std::string::npos) << "the damaged line";
        // The damaged line must be the only kind of error here, with no failed download beside it.
        EXPECT_EQ(outcome.err.find("ERROR: *FAILED"), std::string::npos) << outcome.err;
    }
}

}  // namespace
