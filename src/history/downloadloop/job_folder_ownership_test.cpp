/*
 * Checks FindJobFolderOwner against real files and folders, one table row at a time. Each row's
 * function builds its case at the given path, using the scratch root for anything that must lie
 * outside it, and the answer is compared with the row's expected owner.
 */
#include "history/downloadloop/job_folder_ownership.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(JobFolderOwnershipTest, OnlyFoldersHoldingJobFilesAloneAreFerrios) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& path, const fs::path& scratch)> make;
        JobFolderOwner expected;
    };
    // Returns a function instead of creating the files at once, because the path is known only
    // when the loop runs the row. The closure owns the names, and an empty list gives an empty
    // folder.
    const auto files = [](std::vector<std::string> names) {
        return [names = std::move(names)](const fs::path& path, const fs::path&) {
            fs::create_directory(path);
            for (const std::string& name : names) {
                testing_support::WriteBytes((path / name).string(), "x");
            }
        };
    };
    // The sub-folder row uses the permitted name "0", so only its being a folder can make the
    // answer User.
    const Case cases[] = {
        {"nothing there", [](const fs::path&, const fs::path&) {}, JobFolderOwner::Nothing},
        {"empty folder", files({}), JobFolderOwner::Ferrio},
        {"outcome files, a download and a transfer's temporary file",
         files({"0", "failed", "lastFailure", "retry", "pending", "__dsha256_ab12", "cor1F.TMP"}),
         JobFolderOwner::Ferrio},
        {"a user's file among job files", files({"failed", "holiday.jpg"}), JobFolderOwner::User},
        {"a name only like a temporary file", files({"cor.TMP"}), JobFolderOwner::User},
        {"a sub-folder",
         [](const fs::path& path, const fs::path&) { fs::create_directories(path / "0"); },
         JobFolderOwner::User},
        {"a plain file",
         [](const fs::path& path, const fs::path&) {
             testing_support::WriteBytes(path.string(), "x");
         },
         JobFolderOwner::User},
        {"a link to a folder of job files",
         [](const fs::path& path, const fs::path& scratch) {
             // The target holds just "failed", a job file's name, so User can only come from the
             // path being a link.
             fs::create_directory(scratch / "elsewhere");
             testing_support::WriteBytes((scratch / "elsewhere" / "failed").string(), "x");
             fs::create_directory_symlink(scratch / "elsewhere", path);
         },
         JobFolderOwner::User},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row uses the name "7", so each needs its own directory.
        testing_support::ScratchDirectory scratch;
        const fs::path path = scratch.Path() / "7";
        c.make(path, scratch.Path());
        EXPECT_EQ(FindJobFolderOwner(FileLocation(path.string())), c.expected);
    }
}

}  // namespace
