/*
 * Runs the WebUI check against a site map holder in memory and looks at two results: the text that
 * reaches the captured console and the holder's records. The lists are built from lines, so no
 * file is read. The first test carries one holder through three runs, each later run building on
 * the sites the earlier ones left, so its steps cannot be reordered.
 */
#include "history/webui/webui_sites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/captured_stream.h"

namespace {

constexpr std::string_view kSupport = "http://content.test/cgi-bin/cvgather/cvnsupport";
// The address the holder is expected to derive from kSupport for WebUI Common: the same server and
// directory with another last part.
const std::string kCommon = "http://content.test/cgi-bin/cvgather/webui-common";

// The lines apply in order, so a section header must come before its sites. A malformed line
// throws BadFlag out of here and fails the test.
WebUISiteList MakeList(const std::vector<std::string_view>& lines) {
    WebUISiteList list(WebUIVerbose::Off);
    for (const std::string_view line : lines) list.ParseLine(line);
    return list;
}

// Site name, flag, siteId and the WebUI, listed and deleted marks of every site.
std::vector<std::string> Describe(const FRSiteMapHolder& holder) {
    std::vector<std::string> sites;
    // Follows the map's order, by URL, so expected lists are not in siteId order. Sites flagged
    // deleted are still in the map and appear too.
    for (const auto& [url, site] : holder.GetSites()) {
        sites.push_back(url + " " + site.siteName + " " + site.flag + " " +
                        std::to_string(site.siteId) + (site.webUISite ? " webui" : "") +
                        (site.listed ? " listed" : "") + (site.deleted ? " deleted" : ""));
    }
    return sites;
}

// The console is declared first because the log takes its stream on construction, and members are
// built in the order of declaration. Both streams given to the log are the same one, so the
// captured text holds all messages in the order written.
class WebUISitesTest : public ::testing::Test {
protected:
    testing_support::CapturedStream console_;
    ToolLogger log_{console_.Get(), console_.Get()};
    FRSiteMapHolder holder_{std::string(kSupport)};
};

TEST_F(WebUISitesTest, AddsTheListedSitesOnceAndRemovesThoseThatLeaveTheList) {
    // Zeta comes first in the lines, so the expected order Beta, Alfa, Zed cannot come from the
    // order of the input.
    const WebUISiteList first =
        MakeList({"[Zeta]", "Zed=http://z.test/gather", "[common]", "Beta=http://b.test/gather",
                  "[Alpha]", "Alfa=http://a.test/gather"});
    ApplyWebUISiteList(holder_, first, WebUICheck{}, log_);
    EXPECT_EQ(console_.Text(),
              "WebUI Site [Beta] added.\nWebUI Site [Alfa] added.\nWebUI Site [Zed] added.\n"
              "4 WebUI sites added.\n")
        << "common sites first, then the sections in name order; WebUI Common is counted but "
           "not announced";
    // The siteIds show the order of adding: the support site 1, WebUI Common 2, Beta 3, Alfa 4,
    // Zed 5.
    EXPECT_EQ(Describe(holder_), (std::vector<std::string>{
                                     "http://a.test/gather Alfa N 4 webui listed",
                                     "http://b.test/gather Beta N 3 webui listed",
                                     std::string(kSupport) + " CVN Support A 1",
                                     std::string(kCommon) + " WebUI Common N 2 webui listed",
                                     "http://z.test/gather Zed N 5 webui listed",
                                 }));

    const std::string afterFirst = console_.Text();
    const std::vector<std::string> sitesAfterFirst = Describe(holder_);
    // This run clears the marks and sets them again, so equal descriptions also show that each
    // listed site was marked anew.
    ApplyWebUISiteList(holder_, first, WebUICheck{}, log_);
    EXPECT_EQ(console_.Text(), afterFirst)
        << "the same list again adds, announces and removes nothing";
    EXPECT_EQ(Describe(holder_), sitesAfterFirst);

    const WebUISiteList second = MakeList({"[Alpha]", "Alfa=http://a.test/gather"});
    ApplyWebUISiteList(holder_, second, WebUICheck{}, log_);
    // The leading "ed." is the end of the first run's "4 WebUI sites added.", so nothing stands
    // between that total and the two removals: Alfa is not announced again, and no total appears
    // when nothing was added.
    EXPECT_TRUE(
        console_.Text().ends_with("ed.\nWebUI Site [Beta] removed.\nWebUI Site [Zed] "
                                  "removed.\n"))
        << console_.Text();
    EXPECT_TRUE(holder_.GetSites().at(kCommon).listed) << "WebUI Common is never removed";
    EXPECT_FALSE(holder_.GetSites().at(kCommon).deleted);
    EXPECT_TRUE(holder_.GetSites().at("http://b.test/gather").deleted);
    EXPECT_FALSE(holder_.GetSites().at(std::string(kSupport)).deleted)
        << "only WebUI sites leave with the list";
}

TEST_F(WebUISitesTest, ReportsAsTheCheckAsks) {
    struct Case {
        const char* name;
        WebUICheck check;
        std::string console;
        std::size_t sites;
    };
    // Three sites are the support site, WebUI Common and Beta. The extra sites raise this to 5 but
    // leave the reported total at 2, because they are not counted.
    const std::vector<Case> cases = {
        {"quiet", {WebUIReporting::Quiet, ExtraWebUISites::Leave, WebUIAnnounce::Off}, "", 3},
        {"quiet, announced",
         {WebUIReporting::Quiet, ExtraWebUISites::Leave, WebUIAnnounce::On},
         "Checking WebUI Sites from sites list...\n2 WebUI sites.\nWebUI Sites checked.\n",
         3},
        {"announced with the extra sites",
         {WebUIReporting::Normal, ExtraWebUISites::Add, WebUIAnnounce::On},
         "Checking WebUI Sites from sites list...\nWebUI Site [Beta] added.\n2 WebUI sites "
         "added.\nWebUI Sites checked.\n",
         5},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets its own console, log and holder instead of the fixture's, since a holder
        // filled by an earlier row would have nothing to add or report.
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        FRSiteMapHolder holder{std::string(kSupport)};
        ApplyWebUISiteList(holder, MakeList({"[Common]", "Beta=http://b.test/gather"}), row.check,
                           log);
        EXPECT_EQ(console.Text(), row.console);
        EXPECT_EQ(holder.GetSites().size(), row.sites);
    }
}

TEST_F(WebUISitesTest, ExtraSitesLieOnTheSupportSitesServer) {
    // Called without a check before it, so the function alone must both add the sites and mark
    // them.
    AddExtraWebUISites(holder_);
    // at() throws when the path was resolved to another address, so the lookup itself checks the
    // URL.
    const SiteRecord& patch =
        holder_.GetSites().at("http://content.test/cgi-bin/cvgather/webui-patch");
    EXPECT_EQ(patch.siteName, "WebUI Patch");
    EXPECT_TRUE(patch.webUISite && patch.listed);
    EXPECT_EQ(holder_.GetSites().at("http://content.test/cgi-bin/cvgather/webui-swdist").siteName,
              "WebUI Software Distribution");
}

}  // namespace
