// How the built program reports sites it could not gather, on the command-line exchange
// and on the interactive one: only a response that is there is called an earlier one,
// and a list cut short says how many more sites failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/pipeline/data_appenders.h"
#include "testing/content_site_fixture.h"
#include "testing/member_archive_bytes.h"
#include "tool/request/request_document.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ProgramResult;
using tool_test_support::ToolFolder;

constexpr std::string_view kNothingWritten =
    "The ferrio request file was not exchanged: nothing was gathered, so no ferrio "
    "response file was written";
constexpr std::string_view kIncluding =
    "It was not possible to gather one or more sites, including: \n\n";

// Sites on a port where nothing listens, so that each fails at once; gathered in the
// order of their numbers.
std::string RefusingSite(int number) {
    return std::string("http://127.0.0.1:1/s") + (number < 10 ? "0" : "") + std::to_string(number);
}
std::vector<std::string> RefusingSites(int count) {
    std::vector<std::string> urls;
    for (int i = 1; i <= count; ++i) urls.push_back(RefusingSite(i));
    return urls;
}

void WriteRequest(const ToolFolder& folder, const std::vector<std::string>& siteURLs) {
    RequestSiteVersions request;
    for (const std::string& url : siteURLs) request.sites[url] = 0;
    std::string text;
    StringReceiver receiver(text);
    WriteRequestText(receiver, request);
    std::ofstream(folder.Join("FerrioRequest.xml")) << text;
}

// The command-line exchange and the interactive mode's, which the request beside the
// tool calls for when no mode option is given.
const std::vector<std::vector<std::string>> kExchangeRoads = {{"-cligather", "-no-usehttps"}, {}};

// The interactive mode runs only on a terminal.
ProgramResult RunRoad(const ToolFolder& folder, const std::vector<std::string>& road) {
    return road.empty() ? folder.RunOnTerminal(road) : folder.Run(road);
}

TEST(GatherFailuresRoadTest, AnEarlierResponseIsNamedOnlyWhenOneIsThere) {
    const struct {
        const char* what;
        bool earlierResponse;
        std::string introduction;
    } cases[] = {
        {"no response beside the tool", false,
         std::string(kNothingWritten) + ". " + std::string(kIncluding)},
        {"a response of an earlier run", true,
         std::string(kNothingWritten) + ", and one already there is from an earlier run. " +
             std::string(kIncluding)},
    };
    for (const auto& road : kExchangeRoads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + std::string(road.empty() ? ", interactive" : ", -cligather"));
            ToolFolder folder;
            WriteRequest(folder, RefusingSites(1));
            if (c.earlierResponse)
                std::ofstream(folder.Join("FerrioResponse")) << "response of an earlier run";

            const ProgramResult result = RunRoad(folder, road);

            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find(c.introduction + RefusingSite(1) + " - Reason: "),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(std::filesystem::exists(folder.Join("FerrioResponse")), c.earlierResponse);
            EXPECT_TRUE(std::filesystem::exists(folder.Join("FerrioRequest.xml")));
        }
    }
}

TEST(GatherFailuresRoadTest, AListCutShortEndsWithHowManyMoreFailed) {
    const struct {
        int failures;
        std::string end;
    } cases[] = {
        {10, ""},
        {11, "... and 1 more site.\n"},
        {13, "... and 3 more sites.\n"},
    };
    for (const auto& road : kExchangeRoads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.failures) + (road.empty() ? ", interactive" : ""));
            ToolFolder folder;
            WriteRequest(folder, RefusingSites(c.failures));

            const ProgramResult result = RunRoad(folder, road);

            EXPECT_EQ(result.exitCode, 1);
            const std::size_t lastNamed = result.err.find(RefusingSite(10) + " - Reason: ");
            ASSERT_NE(lastNamed, std::string::npos) << result.err;
            const std::size_t lineEnd = result.err.find('\n', lastNamed);
            ASSERT_NE(lineEnd, std::string::npos) << result.err;
            // The message ends with a line break of its own before the console's.
            EXPECT_EQ(result.err.substr(lineEnd + 1, c.end.size() + 1), c.end + "\n") << result.err;
            EXPECT_EQ(result.err.find(RefusingSite(11)), std::string::npos) << result.err;
        }
    }
}

// A site whose full site arrives altered is reported by the file's URL and its damage,
// on both exchanges: the compressed form by its check, the plain one by the site's list.
TEST(GatherFailuresRoadTest, ADamagedSiteFileIsNamedByItsURL) {
    testing_support::LoopbackContentServer server;
    testing_support::ContentSiteFixture content{server};
    const testing_support::ContentSite site{
        .path = "/dmg", .version = 2, .files = {{"readme.txt", "site readme"}}};
    std::string compressed =
        testing_support::CompressedArchiveBytes(testing_support::MakeMemberArchive(site.files));
    // The last byte belongs to the zlib stream's check of the data.
    compressed.back() = static_cast<char>(compressed.back() ^ 0x01);
    const std::string plain = testing_support::MakeMemberArchive({{"readme.txt", "site reAdme"}});
    const struct {
        const char* what;
        std::string fullSite;
        std::string damage;
    } damages[] = {
        {"compressed, its check altered", compressed, "zlib error: incorrect data check"},
        {"plain, a file altered", plain,
         "its member \"readme.txt\" has the SHA-1 " + testing_support::SHA1Hex("site reAdme") +
             ", where the site's file list gives " + testing_support::SHA1Hex("site readme")},
    };
    // Both over plain HTTP, which the loopback server speaks.
    const struct {
        const char* name;
        std::function<ProgramResult(const ToolFolder&)> run;
    } roads[] = {
        {"-cligather",
         [](const ToolFolder& f) {
             return f.Run({"-cligather", "-no-usehttps"});
         }},
        {"interactive", [](const ToolFolder& f) { return f.RunOnTerminal({"-no-usehttps"}); }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        content.Publish(site);
        server.ServeBytes(testing_support::FullSitePathOf(site), damage.fullSite);
        const std::string failure = server.Url(site.path) + " - Reason: The full site file " +
                                    server.Url(testing_support::FullSitePathOf(site)) +
                                    " is damaged: " + damage.damage + ".\n";
        for (const auto& road : roads) {
            SCOPED_TRACE(road.name);
            ToolFolder folder;
            WriteRequest(folder, {server.Url(site.path)});

            const ProgramResult result = road.run(folder);

            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find(std::string(kIncluding) + failure), std::string::npos)
                << result.err;
            EXPECT_FALSE(std::filesystem::exists(folder.Join("FerrioResponse")));
        }
    }
}

}  // namespace
