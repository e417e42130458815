/*
 * Checks how an outcome left on disk becomes a status and a failure reason. No job is submitted:
 * each test resets a manager onto a scratch directory, creates a job folder named by its id,
 * writes the outcome files by hand and then queries the manager. Reset comes first because it sets
 * the base folder and may delete job folders already there.
 */
#include "history/downloadloop/fr_download_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(FRDownloadManagerTest, CheckErrorsGivesTheReasonOfEachFailingStatus) {
    struct Case {
        const char* name;
        DownloadStatus status;
        std::map<std::string, std::string> files;  // in the job folder
        // Empty means the status is no failure, unlike "Unknown reason.", which is a failure with
        // no file to explain it.
        std::optional<std::string> expected;
    };
    // Where both files exist, "failed" wins over "lastFailure". Line breaks vanish without a space
    // in their place, so "404\r\nNot Found " becomes "404Not Found " with its trailing space kept.
    // Succeeded and Waiting give no reason even with a "failed" file present.
    const Case cases[] = {
        {"configuration", DownloadStatus::Stopped, {}, "Configuration Error."},
        {"failed file, line breaks left out",
         DownloadStatus::Failed,
         {{"failed", "HTTP: 404\r\nNot Found "}, {"lastFailure", "older"}},
         "Error detected during download. Error=HTTP: 404Not Found "},
        {"only the last failure",
         DownloadStatus::Startable,
         {{"lastFailure", "reset\n"}},
         "Error detected during download. Error=reset"},
        {"nothing written", DownloadStatus::Startable, {}, "Unknown reason."},
        {"disk limit", DownloadStatus::DiskLimitExceeded, {}, "Disk space limited."},
        {"disk free", DownloadStatus::DiskFreeExceeded, {}, "Disk free space limited."},
        {"success", DownloadStatus::Succeeded, {{"failed", "old"}}, std::nullopt},
        {"running", DownloadStatus::Running, {}, std::nullopt},
        {"waiting for a retry", DownloadStatus::Waiting, {{"failed", "x"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so no outcome file carries over; declared before the manager, it is
        // destroyed after it.
        testing_support::ScratchDirectory root;
        FRDownloadManager manager;
        manager.Reset(FileLocation(root.Path().string()), 1);
        fs::create_directory(root.Path() / "12");
        for (const auto& [name, text] : c.files) {
            testing_support::WriteBytes((root.Path() / "12" / name).string(), text);
        }
        EXPECT_EQ(manager.CheckErrors(12, c.status), c.expected);
    }
}

TEST(FRDownloadManagerTest, TheStatusOfAFinishedJobFolderFollowsItsOutcomeFiles) {
    // A failure file naming a disk limit gives its own status, which CheckErrors turns
    // into its reason.
    testing_support::ScratchDirectory root;
    FRDownloadManager manager;
    manager.Reset(FileLocation(root.Path().string()), 1);
    fs::create_directory(root.Path() / "3");
    testing_support::WriteBytes((root.Path() / "3" / "failed").string(),
                                "HttpRestartableDiskFreeExceeded");
    std::uint32_t wait = 0;
    // The empty name puts the job folder directly under the root, as root / 3.
    const DownloadStatus status =
        ToDownloadStatus(manager.GetJobStatus(3, "", wait, BackOff::Honour));
    EXPECT_EQ(status, DownloadStatus::DiskFreeExceeded);
    EXPECT_EQ(manager.CheckErrors(3, status), "Disk free space limited.");
}

}  // namespace
