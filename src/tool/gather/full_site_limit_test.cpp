/*
 * Runs the tool's gather against a loopback site whose full-site archive unpacks far beyond what
 * its file list announces. The run has to fail with UntrustedByteLimitExceeded for that site, keep
 * the request, and leave neither a response nor temporary files.
 */
#include "tool/gather/full_site_limit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/archive/archive_byte_limits.h"
#include "testing/content_site_fixture.h"
#include "testing/file_list_writer.h"
#include "testing/scratch_directory.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::LoopbackContentServer;
using tool_test_support::ProgramResult;
using tool_test_support::ToolFolder;

TEST(FullSiteLimitTest, AFullSiteThatUnpacksFarBeyondItsListIsRefusedAndLeavesNothing) {
    LoopbackContentServer server;
    ContentSiteFixture content(server);
    const ContentSite site{
        .path = "/123456789", .version = 3, .files = {{"a.txt", "abc"}, {"docs/b.txt", "defg"}}};
    content.Publish(site);
    // The list announces 7 bytes; the full site served instead unpacks to 32 MiB of zeros
    // from a few tens of kilobytes.
    const std::string bomb = testing_support::CompressSC001(
        testing_support::MakeMemberArchive({{"a.txt", std::string(32u << 20, '\0')}}));
    ASSERT_LT(bomb.size(), 100'000u);
    // An empty list gives the margin alone. It has to lie below 32 MiB (33,554,432 bytes), or the
    // archive could unpack within the limit and the run would prove nothing.
    ASSERT_LT(FullSiteByteLimit(STDFileList()), 32u << 20);
    server.ServeBytes(testing_support::FullSitePathOf(site), bomb);

    ToolFolder folder;
    // The stream is a temporary, so the request is flushed and closed at the end of this
    // statement, before the tool runs.
    std::ofstream(folder.Join("FerrioRequest.xml"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>\n<Sites><Site><URL>"
        << content.Url(site.path)
        << "</URL><Version>0</Version></Site></Sites>\n<WebUISites></WebUISites>\n"
           "</FerrioRequest>";
    // A temporary folder of its own lets the last check see anything left behind by the broken-off
    // unpacking.
    testing_support::ScratchDirectory temporary;

    const ProgramResult result =
        folder.Run({"-cligather", "-no-usehttps", "-temp", temporary.Path().string()});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(
        result.err.find(content.Url(site.path) + " - Reason: class UntrustedByteLimitExceeded"),
        std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(folder.Join("FerrioResponse")));
    EXPECT_TRUE(fs::exists(folder.Join("FerrioRequest.xml")));
    EXPECT_TRUE(fs::is_empty(temporary.Path()));
}

}  // namespace
