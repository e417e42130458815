#include "tool/startup/start_folder_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/scratch_directory.h"

namespace {

TEST(FromStartFolderTest, ReadsDotsAfterEitherSeparatorAsAPath) {
    const std::string start = std::filesystem::current_path().string();
    struct Case {
        const char* path;
        std::string location;
    };
    const Case cases[] = {
        {"usb", start + "/usb"},
        {"./usb/.", start + "/usb"},
        {"a/../b", start + "/b"},
        {"c\\..\\d", start + "/d"},
        {"/media/x/../usb/", "/media/usb"},
        {"\\media\\.\\usb", "/media/usb"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(FromStartFolder(row.path).GetText(), row.location);
    }
}

// A ".." leaves the folder that the links before it lead to, as the system opens the path:
// with lnk -> real/sub, "lnk/../list.txt" is real/list.txt.
TEST(FromStartFolderTest, ReadsDotDotAfterTheLinksBeforeIt) {
    testing_support::ScratchDirectory scratch;
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    std::filesystem::create_directories(root + "/real/sub");
    std::filesystem::create_directory_symlink("real/sub", root + "/lnk");
    std::filesystem::create_symlink("loop", root + "/loop");
    struct Case {
        std::string path;
        std::string location;
    };
    const Case cases[] = {
        {root + "/lnk/../list.txt", root + "/real/list.txt"},
        {root + "\\lnk\\..\\x\\..\\list.txt", root + "/real/list.txt"},
        {root + "/lnk/list.txt", root + "/lnk/list.txt"},
        // The system tells why a loop leads nowhere, when the path is used.
        {root + "/loop/../list.txt", root + "/loop/../list.txt"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(FromStartFolder(row.path).GetText(), row.location);
    }
}

}  // namespace
