// The whole carry loop with the built program: the request created from the fixture
// server database, exchanged on an "internet-facing" tool folder against the loopback
// content server, and the response imported into the server's inbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/archive/archive_extraction.h"
#include "testing/content_site_fixture.h"
#include "testing/server_machine_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::FolderContents;
using testing_support::LoopbackContentServer;
using tool_test_support::ProgramResult;

class CarryLoopTest : public testing_support::ServerMachineTest {
protected:
    LoopbackContentServer server_;
    ContentSiteFixture content_{server_};
    // The internet-facing machine: the folder the administrator carried there.
    tool_test_support::ToolFolder internet_;
};

TEST_F(CarryLoopTest, TheGatheredArchivesReachTheInboxAsTheExchangeWroteThem) {
    content_.Publish(ContentSite{.path = "/111111", .version = 4, .files = {{"a.fxf", "site a"}}});
    content_.Publish(ContentSite{.path = "/222222", .version = 7, .files = {{"b.fxf", "webui"}}});
    AddSubscribedSite(111111, "Site A", content_.Url("/111111"), 0);
    AddWebUISite(1, content_.Url("/222222"), 0);

    const ProgramResult created = tool_.Run({"-remotedir", "out"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    for (const auto& entry : fs::directory_iterator(tool_.Join("out") / "ferrio")) {
        fs::copy_file(entry.path(), internet_.Join(entry.path().filename().string()),
                      fs::copy_options::overwrite_existing);
    }

    const ProgramResult exchanged = internet_.Run({"-cligather", "-no-usehttps"});
    ASSERT_EQ(exchanged.exitCode, 0) << exchanged.out << exchanged.err;
    EXPECT_FALSE(fs::exists(internet_.Join("FerrioRequest.xml")));
    // What the exchange wrote, unpacked here on its own.
    testing_support::ScratchDirectory gathered;
    ExtractArchiveFile(FileLocation(internet_.Join("FerrioResponse").string()),
                       FileLocation(gathered.Path().string()), 0, WriteDurability::WorkingFile);
    const auto archives = FolderContents(gathered.Path());
    ASSERT_EQ(archives.size(), 2u);
    for (const auto& [name, bytes] : archives) EXPECT_TRUE(name.starts_with("archive_")) << name;

    fs::copy_file(internet_.Join("FerrioResponse"), Response());
    const ProgramResult imported = tool_.Run({"-run"});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(FolderContents(Inbox()), archives);
    EXPECT_FALSE(fs::exists(Response()));
}

}  // namespace
