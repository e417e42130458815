#include "history/filejobs/fr_job_thread.h"

#include <gtest/gtest.h>

#include "crypto/digests/file_hash_pair.h"
#include "history/filejobs/file_job_test_support.h"
#include "testing/generated_bytes.h"

namespace {

using file_job_test::FileJobTest;
using file_job_test::kDownloadName;
using testing_support::ReadBytes;

using FRJobThreadTest = FileJobTest;

TEST_F(FRJobThreadTest, ABodyLandsUnderItsDownloadNameWithItsDigestsAndTheSuccessFile) {
    // Sizes below and above the point where the digests move to a second core.
    for (std::uint64_t size : {std::uint64_t(0), std::uint64_t(70000), std::uint64_t(6) << 20}) {
        SCOPED_TRACE(size);
        std::filesystem::remove_all(JobPath());
        std::filesystem::create_directories(JobPath());
        outcome_->bodies.clear();
        server_.ServeGenerated("/f", size);
        DownloadItemList items;
        AddItem(items, server_.Url("/f"));
        RunJob(std::move(items));

        EXPECT_EQ(ReadBytes(InJob("0")), "A");
        EXPECT_FALSE(InJobExists("failed"));
        ASSERT_EQ(std::filesystem::file_size(InJob(kDownloadName)), size);
        ASSERT_EQ(outcome_->bodies.count(kDownloadName), 1u);
        const DownloadedBody& body = outcome_->bodies.at(kDownloadName);
        const FileHashPair file(FileLocation(InJob(kDownloadName)), nullptr);
        EXPECT_EQ(body.size, size);
        EXPECT_EQ(body.sha1, file.GetSHA1());
        EXPECT_EQ(body.sha256, file.GetSHA256());
    }
}

TEST_F(FRJobThreadTest, ANotFoundAnswerIsRecordedAsTheFailureText) {
    server_.ServeBytes("/missing", "gone", {.status = 404});
    DownloadItemList items;
    AddItem(items, server_.Url("/missing"));
    RunJob(std::move(items));

    EXPECT_EQ(ReadBytes(InJob("failed")), "HTTP: 404 Not Found ");
    EXPECT_FALSE(InJobExists("0"));
    EXPECT_FALSE(InJobExists(kDownloadName));
    EXPECT_TRUE(outcome_->bodies.empty());
}

}  // namespace
