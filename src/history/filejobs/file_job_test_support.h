#pragma once
// A job folder in a scratch directory, a loopback content server and the running of a
// file job to its end on its own thread, for the file job tests.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "crypto/startup/crypto_startup.h"
#include "history/filejobs/download_settings.h"
#include "history/filejobs/fr_job_thread.h"
#include "history/jobthreads/job_run_test_support.h"
#include "testing/file_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/scratch_directory.h"

namespace file_job_test {

// The download name of the items these tests add: a SHA-256 hash of 64 hex digits.
inline const std::string kHash(64, 'a');
inline const std::string kDownloadName = "__dsha256_" + kHash;

class FileJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        SetDownloadSettings(ServerProxyInfo(), HTTPSConfig{}, 0);
        std::filesystem::create_directories(JobPath());
    }

    std::filesystem::path JobPath() const { return std::filesystem::path(scratch_.Join("7")); }
    FileLocation JobFolder() const { return FileLocation(JobPath().string()); }
    std::string InJob(std::string_view name) const { return (JobPath() / name).string(); }
    bool InJobExists(std::string_view name) const { return std::filesystem::exists(InJob(name)); }

    // A wanted item for the server's path, named by the hash with the last digit given.
    static void AddItem(DownloadItemList& items, const std::string& url, char lastDigit = 'a') {
        std::string hash = kHash;
        hash.back() = lastDigit;
        items.AddNameless(url, "", "sha256:" + hash);
    }

    // Starts the job on its own thread; the runner keeps it.
    FRJobThread& StartJob(DownloadItemList items) {
        return runner_.Start(new FRJobThread(7, std::move(items), JobFolder(),
                                             DownloadSourceConfiguration(), outcome_));
    }
    [[nodiscard]] bool WaitForJob(std::chrono::milliseconds limit) { return runner_.Wait(limit); }
    FRJobThread& RunJob(DownloadItemList items) {
        FRJobThread& job = StartJob(std::move(items));
        EXPECT_TRUE(WaitForJob(std::chrono::seconds(30)));
        return job;
    }

    testing_support::ScratchDirectory scratch_;
    testing_support::LoopbackContentServer server_;
    std::shared_ptr<FileJobOutcome> outcome_ = std::make_shared<FileJobOutcome>();
    job_run_test::JobRunner runner_;
};

}  // namespace file_job_test
