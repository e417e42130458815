#pragma once
// Test support for the file checks and the download marking: a download cache over a
// scratch folder that holds the files a test puts there, a URL map, and a tool logger
// whose console output the test reads. One test at a time.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "history/downloadcache/download_cache.h"
#include "history/filechecks/hash_value_making.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "model/records/mendule_record.h"
#include "testing/captured_stream.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace filechecks_testing {

inline const std::string kSha1A = "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3";
inline const std::string kSha1B = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
inline const std::string kSha256A =
    "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
inline const std::string kSha256B =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// A Mendule that references the files (hash, size) and the manual files.
inline MenduleRecord Mendule(std::string_view title, std::vector<TextPair> files,
                             std::vector<TextPair> manualFiles = {}) {
    MenduleRecord mendule;
    mendule.Title = title;
    mendule.Files = std::move(files);
    mendule.ManualFiles = std::move(manualFiles);
    return mendule;
}

class FileChecksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    // A file in the cache folder, indexed under the two digests.
    void CacheFile(std::string_view name, std::string_view sha1, std::string_view sha256) {
        const std::string path = cacheFolder_.Join(name);
        testing_support::WriteBytes(path, "payload");
        cache_->AddEntry(CacheEntry{FileLocation(path), *MakeHashValue("sha1", sha1),
                                    *MakeHashValue("sha256", sha256), 7, 0, 0});
    }

    UrlRecord& AddUrl(DownloadKind kind, std::string_view url, std::string_view size,
                      std::string_view algorithm, std::string_view hash,
                      DownloadState state = DownloadState::NotDownloaded) {
        return urls_.Store(
            kind, UrlRecord(url, size, algorithm, hash, RecordChange::Clean, std::nullopt, state));
    }

    testing_support::ScratchDirectory cacheFolder_;
    testing_support::ScratchDirectory databaseFolder_;
    std::unique_ptr<DownloadCache> cache_ =
        std::make_unique<DownloadCache>(FileLocation(cacheFolder_.Path().string()),
                                        FileLocation(databaseFolder_.Join("FerrioCache.db")));
    FRUrlMapManager urls_;
    testing_support::CapturedStream console_;
    ToolLogger log_{console_.Get(), console_.Get()};
};

}  // namespace filechecks_testing
