#include "tool/gather/background_deletion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// More files than may wait, one of them missing and one a folder with something in it:
// once the deletion ends, every file handed over is gone and nothing else.
TEST(BackgroundDeletionTest, EveryFileHandedOverIsGoneWhenItEnds) {
    testing_support::ScratchDirectory scratch;
    fs::create_directories(scratch.Path() / "folder");
    testing_support::WriteBytes((scratch.Path() / "folder" / "inside").string(), "stays");
    const std::size_t count = BackgroundDeletion::kQueuedDeletions + 50;
    for (std::size_t i = 0; i < count; ++i) {
        testing_support::WriteBytes(scratch.Join("file" + std::to_string(i)), "bytes");
    }
    {
        BackgroundDeletion deletion;
        deletion.Delete(FileLocation(scratch.Join("missing")));
        deletion.Delete(FileLocation(scratch.Join("folder")));
        for (std::size_t i = 0; i < count; ++i) {
            deletion.Delete(FileLocation(scratch.Join("file" + std::to_string(i))));
        }
    }
    EXPECT_EQ(testing_support::EntryNames(scratch.Path()), std::vector<std::string>{"folder"});
    EXPECT_EQ(testing_support::ReadBytes((scratch.Path() / "folder" / "inside").string()), "stays");
}

}  // namespace
