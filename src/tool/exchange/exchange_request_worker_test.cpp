/*
 * Runs ExchangeRequestWorker against content sites on a loopback server and checks the response
 * archive, the fate of the request file, the console text and the progress reports. The fixture
 * publishes two sites and writes a request for them beside an earlier response. Tests that need
 * other sites overwrite the request before calling Exchange, which runs the worker and keeps its
 * output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history/httpsettings/server_proxy_info.h"
#include "history/toollog/tool_logger.h"
#include "testing/content_site_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/stop_after_progress.h"
#include "tool/exchange/exchange_request.h"
#include "tool/exchange/gather_failures.h"
#include "tool/exchange/response_members_fixture.h"
#include "tool/gather/gather_names.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using exchange_test_support::MemberNames;
using exchange_test_support::ReadResponseMembers;
using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::EntryNames;
using testing_support::LoopbackContentServer;
using testing_support::ScratchDirectory;
using testing_support::StopAfterProgress;

// Builds the request XML with the ordinary sites and the Web UI sites in separate lists. The URLs
// are inserted without escaping, so they must hold no XML special characters.
std::string RequestText(const std::vector<std::pair<std::string, int>>& sites,
                        const std::vector<std::pair<std::string, int>>& webUISites) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>\n<Sites>";
    for (const auto& [url, version] : sites)
        text +=
            "<Site><URL>" + url + "</URL><Version>" + std::to_string(version) + "</Version></Site>";
    text += "</Sites>\n<WebUISites>";
    for (const auto& [url, version] : webUISites)
        text += "<WebUISite><URL>" + url + "</URL><Version>" + std::to_string(version) +
                "</Version></WebUISite>";
    return text + "</WebUISites>\n</FerrioRequest>";
}

class ExchangeRequestWorkerTest : public ::testing::Test {
protected:
    // The request names version 0 as held for both sites, so the published versions 4 and 2 count
    // as updates. The old response has a known text, which lets a test tell a kept file from a
    // replaced one.
    ExchangeRequestWorkerTest() {
        content_.Publish(ContentSite{.path = "/site", .version = 4});
        content_.Publish(ContentSite{.path = "/webui", .version = 2});
        std::ofstream(request_) << RequestText({{content_.Url("/site"), 0}},
                                               {{content_.Url("/webui"), 0}});
        std::ofstream(response_) << "response of an earlier run";
    }

    // Runs the worker and keeps its console output, also when it throws, after ending a
    // progress line that an earlier test's gather left pending: the process-wide tool log
    // would end it with the first message, a line break before the captured output.
    void Exchange(StopAfterProgress& control) {
        PrintConsoleMessage("");
        ::testing::internal::CaptureStdout();
        // The capture has to be ended on both paths, or it would still be active in the next test.
        // The exception is passed on for the test to examine.
        try {
            ExchangeRequestWorker(FileLocation(request_.string()), control, control,
                                  ServerProxyInfo(),
                                  HTTPSConfig{.mode = HTTPSMode::Never, .caFile = {}}, 0);
        } catch (...) {
            output_ = ::testing::internal::GetCapturedStdout();
            throw;
        }
        output_ = ::testing::internal::GetCapturedStdout();
    }

    // The order of these members matters: content_ is built on server_, and both paths are derived
    // from scratch_.
    LoopbackContentServer server_;
    ContentSiteFixture content_{server_};
    ScratchDirectory scratch_;
    const fs::path request_ = scratch_.Path() / "FerrioRequest.xml";
    const fs::path response_ = scratch_.Path() / "FerrioResponse";
    std::string output_;
};

TEST_F(ExchangeRequestWorkerTest, GathersSitesThenWebUISitesAndReplacesTheResponse) {
    // Progress never goes above 1.0, so a threshold of 2.0 never triggers the stop.
    StopAfterProgress never(2.0);
    Exchange(never);
    // The first map's message breaks the line after the URL and the second's does not, so the text
    // also shows which map each site came from.
    EXPECT_EQ(output_, "Gathering: " + content_.Url("/site") +
                           ".\nCurrent version: 0\n.\n Gathered version: 4\nGathering: " +
                           content_.Url("/webui") +
                           ". Current version: 0\n.\n Gathered version: 2\n");
    std::vector<std::string> expected = {MirrorArchiveName(content_.Url("/site")),
                                         MirrorArchiveName(content_.Url("/webui"))};
    // The archive names are derived from the URLs, so their order is not known beforehand.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(MemberNames(ReadResponseMembers(response_)), expected);
    EXPECT_FALSE(fs::exists(request_));
    // One report for each of the two sites, 1/2 and 2/2, then the final 1.0 of the completion
    // guard.
    EXPECT_EQ(never.reports, (std::vector<double>{0.5, 1.0, 1.0}));
}

TEST_F(ExchangeRequestWorkerTest, ACancelBetweenSitesStopsBeforeTheNextAndKeepsBothFiles) {
    // The first site's report of 0.5 reaches the threshold, and the interrupt check right after it
    // throws before the second site starts.
    StopAfterProgress stop(0.5);
    EXPECT_THROW(Exchange(stop), StopRequest);
    for (const auto& request : server_.Requests())
        EXPECT_FALSE(request.target.starts_with("/webui")) << request.target;
    EXPECT_TRUE(fs::exists(request_));
    EXPECT_EQ(tool_test_support::ReadWholeFile(response_), "response of an earlier run");
    // The closing 1.0 comes from the completion guard, which also runs when the exchange is
    // cancelled.
    EXPECT_EQ(stop.reports, (std::vector<double>{0.5, 1.0}));
}

TEST_F(ExchangeRequestWorkerTest, FailedSitesAreReportedAfterTheResponseIsWritten) {
    // Opening the stream truncates the fixture's request. Nothing is published at /missing, so
    // that site fails while the Web UI site succeeds.
    std::ofstream(request_) << RequestText({{content_.Url("/missing"), 0}},
                                           {{content_.Url("/webui"), 0}});
    StopAfterProgress never(2.0);
    try {
        Exchange(never);
        ADD_FAILURE() << "no exception";
    } catch (const GatherRequestCompletedWithFailures& failure) {
        EXPECT_NE(
            std::string(failure.GetMessageText()).find(content_.Url("/missing") + " - Reason: "),
            std::string::npos);
    }
    EXPECT_EQ(MemberNames(ReadResponseMembers(response_)),
              std::vector<std::string>{MirrorArchiveName(content_.Url("/webui"))});
    EXPECT_FALSE(fs::exists(request_));
    // The request is gone and no temporary file stays beside the response.
    EXPECT_EQ(EntryNames(scratch_.Path()), std::vector<std::string>{"FerrioResponse"});
}

// The Web UI sites go into the response of the sites: one whose archive would take a
// site's archive's name is refused, and the request is answered without it.
TEST_F(ExchangeRequestWorkerTest, AWebUISiteOfASitesArchiveNameIsNotGathered) {
    // "85no59h9lu" and "f8ajx356so" after one prefix share a checksum.
    const std::string site = content_.Url("/gather/f8ajx356so");
    const std::string webUISite = content_.Url("/gather/85no59h9lu");
    // The test rests on this clash of names. Should the naming change, it stops here instead of
    // passing or failing for another reason.
    ASSERT_EQ(MirrorArchiveName(site), MirrorArchiveName(webUISite));
    content_.Publish(ContentSite{.path = "/gather/f8ajx356so", .version = 4});
    content_.Publish(ContentSite{.path = "/gather/85no59h9lu", .version = 2});
    std::ofstream(request_) << RequestText({{site, 0}}, {{webUISite, 0}});
    StopAfterProgress never(2.0);
    try {
        Exchange(never);
        ADD_FAILURE() << "no exception";
    } catch (const GatherRequestCompletedWithFailures& failure) {
        EXPECT_NE(std::string(failure.GetMessageText())
                      .find(webUISite +
                            " - Reason: The site was not gathered into this response: its "
                            "mirror archive would be named " +
                            MirrorArchiveName(site) + ", as is the archive of the site " + site +
                            " gathered before it"),
                  std::string::npos)
            << failure.GetMessageText();
    }
    const auto members = ReadResponseMembers(response_);
    // An assertion, not an expectation, because the next check reads the first member.
    ASSERT_EQ(MemberNames(members), std::vector<std::string>{MirrorArchiveName(site)});
    // Both sites would give the same member name, so only the URL at the end of the manifest
    // proves whose archive was packed.
    EXPECT_TRUE(
        exchange_test_support::ManifestOf(members[0].content).ends_with("\n" + site + "\n"));
    // A name clash counts as an ordinary site failure, so the request is still used up.
    EXPECT_FALSE(fs::exists(request_));
}

}  // namespace
