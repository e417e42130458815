#include "tool/startup/start_folder_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
