/*
 * Tests path splitting and the making of nested folders, on real scratch folders where modes
 * matter. Failures that are hard to cause for real come from an installed FileCallFaults, and a
 * race with another process is played by a subclass that creates the folder first. Both doubles
 * are declared before the object that installs them, so they are uninstalled before they are
 * destroyed.
 */
#include "foundation/platform/folder_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "foundation/platform/file_call_faults.h"
#include "testing/file_mode.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::ModeOf;

TEST(FolderOfPath, NamesTheFolderThatHoldsThePath) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"/etc/ferrio/machine.reg", "/etc/ferrio"},
        {"/machine.reg", "/"},
        {"/", "/"},
        {"machine.reg", "."},
        {"relative/machine.reg", "relative"},
        {"/etc/ferrio/", "/etc/ferrio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WindowsPlatform::FolderOfPath(c.path), c.folder);
    }
}

TEST(MakeFolderWithParents, MakesEachMissingFolderWithTheModeAndKeepsTheOthers) {
    testing_support::ScratchDirectory scratch;
    const std::string existing = scratch.Join("existing");
    ASSERT_EQ(::mkdir(existing.c_str(), 0755), 0);
    // mkdir applies the umask, chmod does not; under a umask of 077 the folder would otherwise
    // start with 0700 and the check below would fail.
    ASSERT_EQ(::chmod(existing.c_str(), 0755), 0);

    EXPECT_EQ(WindowsPlatform::MakeFolderWithParents(existing + "/a/b", 0700), 0u);
    EXPECT_EQ(ModeOf(existing), 0755u) << "a folder that was there keeps its mode";
    EXPECT_EQ(ModeOf(existing + "/a"), 0700u);
    EXPECT_EQ(ModeOf(existing + "/a/b"), 0700u);
    EXPECT_EQ(WindowsPlatform::MakeFolderWithParents(existing + "/a/b", 0700), 0u)
        << "a folder that exists is left as it is";
}

TEST(MakeFolderWithParents, FailuresAnswerTheirWindowsCode) {
    testing_support::ScratchDirectory scratch;
    const std::string file = scratch.Join("file");
    std::ofstream(file) << "x";
    struct Case {
        const char* name;
        std::string folder;
        int mkdirError;  // 0: no fault
        std::uint32_t code;
    };
    // The second row fails at the first lookup, as stat gives ENOTDIR for a path through a file.
    // In the third, MkDir is refused for the parent "refused", and its code 5 comes back through
    // the recursion.
    const Case cases[] = {
        {"the folder is a file", file, 0, 3},
        {"a file on the way", file + "/a/b", 0, 3},
        {"making refused", scratch.Join("refused/a"), EACCES, 5},
        {"no space for the folder", scratch.Join("full"), ENOSPC, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::FileCallFaults faults;
        if (c.mkdirError != 0) faults.Fail("MkDir", {c.mkdirError, -1, ""});
        const WindowsPlatform::ScopedFileSystemCalls installed(faults);
        EXPECT_EQ(WindowsPlatform::MakeFolderWithParents(c.folder, 0700), c.code);
    }
}

// Makes the folder itself just before the real call, as another process might.
class FolderMadeMeanwhile : public WindowsPlatform::FileSystemCalls {
public:
    int MkDir(const char* path, mode_t mode) override {
        // The result is dropped on purpose: when this call makes the folder, the next one fails
        // with EEXIST, which is what the caller sees.
        FileSystemCalls::MkDir(path, mode);
        return FileSystemCalls::MkDir(path, mode);
    }
};

TEST(MakeFolderWithParents, FolderMadeByAnotherProcessMeanwhileIsSuccess) {
    testing_support::ScratchDirectory scratch;
    FolderMadeMeanwhile racing;
    const WindowsPlatform::ScopedFileSystemCalls installed(racing);
    // Both levels meet the race, as each is made by its own MkDir call.
    EXPECT_EQ(WindowsPlatform::MakeFolderWithParents(scratch.Join("a/b"), 0700), 0u);
    EXPECT_EQ(ModeOf(scratch.Join("a/b")), 0700u);
}

}  // namespace
