#pragma once
// A job folder in a scratch directory, a loopback content server and the running of a
// file job to its end on its own thread, for the file job tests.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "crypto/startup/crypto_startup.h"
#include "foundation/threads/finish_signal.h"
#include "history/filejobs/download_settings.h"
#include "history/filejobs/fr_job_thread.h"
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

    // Starts the job on its own thread; the holder keeps it.
    FRJobThread& StartJob(DownloadItemList items) {
        auto* job = new FRJobThread(7, std::move(items), JobFolder(), DownloadSourceConfiguration(),
                                    outcome_);
        holder_ = ThreadableHolder(job);
        job->SetFinishSignal(&finished_);
        job->StartThread();
        return *job;
    }
    // False when the job did not finish within the limit.
    bool WaitForJob(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!holder_.IsFinished()) {
            const std::uint64_t seen = finished_.GetCount();
            if (holder_.IsFinished()) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            (void)finished_.WaitForChange(seen, left);
        }
        return true;
    }
    void RunJob(DownloadItemList items) {
        StartJob(std::move(items));
        ASSERT_TRUE(WaitForJob(std::chrono::seconds(30)));
    }

    testing_support::ScratchDirectory scratch_;
    testing_support::LoopbackContentServer server_;
    std::shared_ptr<FileJobOutcome> outcome_ = std::make_shared<FileJobOutcome>();
    FinishSignal finished_;
    ThreadableHolder holder_;
};

}  // namespace file_job_test
