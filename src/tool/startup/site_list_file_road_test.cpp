// The built program writing a site list and reading it back on later -site runs (with
// -download and -nogather, so that nothing is fetched): the WebUI site list comes from a loopback
// server named by the tool's settings, and the history is changed with the sqlite3
// command where a run must meet what another source left in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/loopback_content_server.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::ToolFolder;

constexpr std::string_view kSupportURL = "http://content.test/cgi-bin/cvgather/cvnsupport";

std::size_t Occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class SiteListFileRoadTest : public ::testing::Test {
protected:
    SiteListFileRoadTest() {
        ServeWebUIList("[common]\r\nWebUI Inventory=http://webui.test/inventory\r\n");
        WriteSettings(kSupportURL);
    }

    void ServeWebUIList(const std::string& list) {
        server_.ServeBytes("/download/webui/webui-urls.inf", list);
    }
    void WriteSettings(std::string_view supportURL) {
        std::filesystem::create_directory(folder_.Join("registry"));
        std::ofstream(folder_.Join("registry/machine.reg"))
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
            << "\"SupportSiteAddress\"=\"" << supportURL << "\"\n\"WebUISiteListServer\"=\""
            << server_.Url("/") << "\"\n";
    }
    ProgramResult MakeList() const { return folder_.Run({"-site", "list.txt", "-no-usehttps"}); }
    ProgramResult ReadList() const {
        return folder_.Run({"-site", "list.txt", "-no-usehttps", "-download", "-nogather"});
    }
    std::string List() const { return ReadWholeFile(folder_.Join("list.txt")); }
    void WriteList(const std::string& bytes) const {
        testing_support::WriteBytes(folder_.Join("list.txt").string(), bytes);
    }
    void Sqlite(const std::string& sql) const {
        static_cast<void>(testing_support::RunProgramChecked(
            {"sqlite3", folder_.Join("Ferrio.db").string(), sql}));
    }

    testing_support::LoopbackContentServer server_;
    ToolFolder folder_;
};

TEST_F(SiteListFileRoadTest, EveryWebUISiteGetsItsLineWhenTwoSectionsNameOneSite) {
    ServeWebUIList(
        "[Patch]\r\ndup=http://webui.test/patch\r\n[Tools]\r\ndup=http://webui.test/tools\r\n");
    const ProgramResult written = MakeList();
    ASSERT_EQ(written.exitCode, 0) << written.out << written.err;
    EXPECT_NE(List().find("### WebUI sites\r\n"
                          "G::WebUI Common::http://content.test/cgi-bin/cvgather/webui-common\r\n"
                          "N::dup::http://webui.test/patch\r\n"
                          "N::dup::http://webui.test/tools\r\n"),
              std::string::npos)
        << List();
}

// A masthead may give its site a name in another code page, or one cut inside a
// character; the history keeps the name as it came.
TEST_F(SiteListFileRoadTest, ANameThatIsNotUTF8IsWrittenSoThatTheListReadsBack) {
    ASSERT_EQ(MakeList().exitCode, 0);
    Sqlite(
        "update SITES set SiteName = cast(X'436166E9' as text) where SiteName = 'WebUI "
        "Inventory'");
    std::filesystem::remove(folder_.Join("list.txt"));
    const ProgramResult written = MakeList();
    ASSERT_EQ(written.exitCode, 0) << written.out << written.err;
    EXPECT_NE(List().find("N::Caf\xef\xbf\xbd::http://webui.test/inventory\r\n"), std::string::npos)
        << List();

    const ProgramResult read = ReadList();
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    EXPECT_NE(read.out.find("Operation successfully completed.\n"), std::string::npos) << read.out;
}

// The history moves the support site to its new address; the list written before
// still names the old one.
TEST_F(SiteListFileRoadTest, AListFromBeforeTheSupportAddressChangedKeepsWorking) {
    ASSERT_EQ(MakeList().exitCode, 0);
    const std::string oldLine = "G::CVN Support::" + std::string(kSupportURL);
    const std::string before =
        Replaced(List(), oldLine, "N::CVN Support::" + std::string(kSupportURL));
    WriteList(before);
    const std::string newURL = "http://moved.test/cgi-bin/cvgather/cvnsupport";
    WriteSettings(newURL);

    const ProgramResult moved = ReadList();
    ASSERT_EQ(moved.exitCode, 0) << moved.out << moved.err;
    EXPECT_NE(moved.out.find("Support site address changed from " + std::string(kSupportURL) +
                             " to " + newURL),
              std::string::npos)
        << moved.out;
    EXPECT_NE(moved.out.find("The support site's line of " + folder_.Join("list.txt").string() +
                             " now names its address " + newURL + ".\n"),
              std::string::npos)
        << moved.out;
    EXPECT_EQ(List(), Replaced(before, kSupportURL, newURL)) << "the user's flags are kept";

    const ProgramResult again = ReadList();
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(again.out.find("The support site's line"), std::string::npos) << again.out;
    EXPECT_EQ(List(), Replaced(before, kSupportURL, newURL));
}

// A list that is a loop of links names no file: it is refused naming the list, before
// the history is saved, and the links stay as they were.
TEST_F(SiteListFileRoadTest, AListThatIsALoopOfLinksIsRefusedBeforeTheHistoryChanges) {
    std::filesystem::create_symlink("b", folder_.Join("list.txt"));
    std::filesystem::create_symlink("list.txt", folder_.Join("b"));
    const ProgramResult made = MakeList();
    EXPECT_EQ(made.exitCode, 1) << made.out << made.err;
    EXPECT_NE((made.out + made.err)
                  .find("\"" + folder_.Join("list.txt").string() +
                        "\" : \"Windows Error 0x20000028: Too many levels of symbolic links\""),
              std::string::npos)
        << made.out << made.err;
    EXPECT_EQ(made.out.find("Saving history"), std::string::npos) << made.out;
    EXPECT_TRUE(std::filesystem::is_symlink(folder_.Join("list.txt")));
}

TEST_F(SiteListFileRoadTest, AnUnknownSiteIsReportedOnce) {
    ASSERT_EQ(MakeList().exitCode, 0);
    const struct {
        const char* name;
        std::string line;
        std::string error;
    } cases[] = {
        {"a relative URL", "N::up::..", "Invalid site[up : ..] specified."},
        {"an unknown URL", "N::nowhere::http://unknown.test/",
         "Invalid site[nowhere : http://unknown.test/] specified."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteList(c.line + "\r\n");
        const ProgramResult result = ReadList();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.ends_with("ERROR: Execution Terminated.\nERROR: " + c.error + "\n"))
            << result.err;
        EXPECT_EQ(Occurrences(result.err + result.out, c.error), 1u) << result.err;
    }
}

}  // namespace
