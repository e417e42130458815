// A non-client entry of a site's file list whose path names no file inside the site's
// folder: the built program gathering from a loopback content server refuses the site,
// naming the entry, and downloads nothing onto the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/content_site_fixture.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::LoopbackContentServer;
using tool_test_support::ProgramResult;
using tool_test_support::ToolFolder;

TEST(SiteFileLocationTest, AnEntryThatNamesNoFileInTheSiteFolderIsRefusedByName) {
    const struct {
        const char* what;
        const char* type;
        std::string name;  // as the list writes it; names are escape-decoded
        std::string fileName;
        std::string folder;  // as the message shows it
    } cases[] = {
        {"an empty name in the folder \"/\"", "NONCLIENTFILEPATH", "/", "", "/"},
        {"a folder beginning with a NUL byte", "NONCLIENTFILEPATH", "%00x/c.txt", "c.txt",
         "\\x00x/"},
        {"an empty name of a file without folder", "NONCLIENTFILE", "/", "", ""},
    };
    LoopbackContentServer server;
    ContentSiteFixture content{server};
    int site = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/site" + std::to_string(++site);
        content.Publish(
            ContentSite{.path = path, .version = 3, .nonClientFiles = {{c.type, c.name, "tool"}}});
        const std::string url = content.Url(path);
        ToolFolder folder;
        std::ofstream(folder.Join("FerrioRequest.xml"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>\n<Sites><Site><URL>"
            << url << "</URL><Version>0</Version></Site></Sites>\n<WebUISites></WebUISites>\n"
            << "</FerrioRequest>";

        const ProgramResult result = folder.Run({"-cligather", "-no-usehttps"});

        EXPECT_EQ(result.exitCode, 1);
        const std::string reason = url + " - Reason: The site's file list names the file \"" +
                                   c.fileName + "\" in the folder \"" + c.folder +
                                   "\", which cannot name a file in the site's folder: illegal "
                                   "file name.";
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
        // The daily log and the debug log show the entry as the console does.
        int logs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (!name.ends_with(".log") && name != "FerrioDebugOut.txt") continue;
            SCOPED_TRACE(name);
            ++logs;
            const std::string log = tool_test_support::ReadWholeFile(entry.path());
            EXPECT_NE(log.find(reason), std::string::npos) << log;
        }
        EXPECT_EQ(logs, 2);
    }
}

}  // namespace
