#include "tool/folders/entry_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

// The roads decide by what an entry leads to: a link to a file names that file, a link
// that leads nowhere names a file yet to be written.
TEST(EntryChecks, ALinkCountsAsWhatItLeadsTo) {
    testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("file"), "bytes");
    std::filesystem::create_directory(scratch.Join("folder"));
    std::filesystem::create_symlink("file", scratch.Join("link to file"));
    std::filesystem::create_symlink("folder", scratch.Join("link to folder"));
    std::filesystem::create_symlink("missing/list.txt", scratch.Join("dangling link"));
    const struct {
        const char* name;
        bool file;
        bool folder;
    } entries[] = {
        {"file", true, false},           {"folder", false, true},
        {"link to file", true, false},   {"link to folder", false, true},
        {"dangling link", false, false}, {"nothing", false, false},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const FileLocation location(scratch.Join(entry.name));
        EXPECT_EQ(FileExists(location), entry.file);
        EXPECT_EQ(FolderExists(location), entry.folder);
    }
}

}  // namespace
