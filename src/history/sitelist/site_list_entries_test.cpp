/*
 * Feeds single site list lines to ParseSiteListLine and checks the site they lead to, the log and
 * the exception text. Most cases are rows of LineCase that run through SiteListEntriesTest::Check,
 * which builds a new holder for each row and branches on the expected outcome. The last test
 * stands apart because its lines return a replacement text, which Check does not expect from an
 * applied line.
 */
#include "history/sitelist/site_list_entries.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/sitelist/site_list_errors.h"
#include "history/sites/support_site_test_support.h"
#include "testing/log_capture.h"

namespace {

using sites_testing::kSupportURL;
// The blank in the path is deliberate test data: one case spells the same URL with %20 for the
// blank and %73 for the "s" and must still find this site.
constexpr const char* kSiteURL = "http://host.test/a b/site";

enum class Outcome { Applied, Skipped, ThrowsBadSite, ThrowsBadFlag };

// The url member names the site that is inspected afterwards, not the one in the line. It has to
// be one of the holder's three sites, because Check looks it up with at(), which throws for an
// unknown key.
struct LineCase {
    const char* name;
    std::string line;
    Outcome outcome;
    // Applied: the target's stored flag; thrown: the exception's text.
    std::string expected;
    bool forceGather = false;
    std::string url = kSiteURL;
};

class SiteListEntriesTest : public ::testing::Test {
protected:
    // Applies the line to a holder with the support site, a site gathered before and one
    // never gathered (both loaded with "N"); a line that fails changes nothing.
    static void Check(const LineCase& c) {
        SCOPED_TRACE(c.name);
        FRSiteMapHolder holder(kSupportURL);
        // The fourth argument is the version: 3 makes this a gathered site and 0 below a site
        // never gathered, which is what decides whether "D" is accepted.
        holder.AddOrUpdateSite(kSiteURL, "Site", "N", 3, 1'000'000, 0);
        holder.AddOrUpdateSite("http://host.test/new", "New", "N", 0, std::nullopt, 0);
        // A copy, not a reference, so that it still holds the old flag and name after the line has
        // been applied.
        const SiteRecord before = holder.GetSites().at(c.url);
        testing_support::LogCapture capture({"critical"});
        switch (c.outcome) {
            case Outcome::Applied:
                EXPECT_EQ(ParseSiteListLine(holder, c.line), std::nullopt);
                EXPECT_EQ(holder.GetSites().at(c.url).flag, c.expected);
                EXPECT_EQ(holder.GetSites().at(c.url).forceGather, c.forceGather);
                EXPECT_TRUE(holder.GetSites().at(c.url).listed);
                EXPECT_EQ(holder.GetSites().at(c.url).siteName, before.siteName);
                EXPECT_TRUE(capture.Lines().empty());
                // Returns instead of breaking, because the checks after the switch are for lines
                // that must leave the site unchanged.
                return;
            case Outcome::Skipped:
                EXPECT_EQ(ParseSiteListLine(holder, c.line), std::nullopt);
                EXPECT_EQ(capture.Lines(),
                          c.expected.empty()
                              ? std::vector<std::string>{}
                              : std::vector<std::string>{"critical: ERROR: " + c.expected});
                break;
            case Outcome::ThrowsBadSite:
                ExpectThrow<BadSite>(holder, c);
                // Whoever ends the run with it reports it; reported here too, it showed twice.
                EXPECT_TRUE(capture.Lines().empty());
                break;
            // The log is not checked here, because ApplySiteListEntry writes a critical line of
            // its own before it throws BadFlag.
            case Outcome::ThrowsBadFlag:
                ExpectThrow<BadFlag>(holder, c);
                break;
        }
        // Shared by skipped and refused lines: the flag is still the loaded "N" and the site is
        // not marked as listed.
        EXPECT_EQ(holder.GetSites().at(c.url).flag, before.flag);
        EXPECT_FALSE(holder.GetSites().at(c.url).listed);
    }

    // The exception type is a template parameter because a catch clause needs it at compile time.
    // An exception of an unrelated type is not caught here and fails the test by itself. The cast
    // discards a result that is declared nodiscard.
    template <typename Error>
    static void ExpectThrow(FRSiteMapHolder& holder, const LineCase& c) {
        try {
            static_cast<void>(ParseSiteListLine(holder, c.line));
            ADD_FAILURE() << "nothing thrown";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.expected);
        }
    }
};

TEST_F(SiteListEntriesTest, SiteLinesSetTheFlagOfTheKnownSite) {
    // Rows that give no fourth value expect forceGather to be false, so "A", "G", "D" and "N" are
    // also shown not to force a gather. The last two rows prove that the URL picks the site:
    // neither a changed name nor the support site's name leads the line elsewhere.
    const LineCase cases[] = {
        {"blanks around every piece",
         " A :: CVN Support :: https://vendor.test/"
         "cgi-bin/cvgather/cvnsupport ",
         Outcome::Applied, "A", false, kSupportURL},
        {"tabs around the pieces", "\tG\t::\tSite\t::\t" + std::string(kSiteURL) + "\t",
         Outcome::Applied, "G"},
        {"R forces a gather with A", "R::Site::" + std::string(kSiteURL), Outcome::Applied, "A",
         true},
        {"Q forces a gather with G", "Q::Site::" + std::string(kSiteURL), Outcome::Applied, "G",
         true},
        {"D for a gathered site", "D::Site::" + std::string(kSiteURL), Outcome::Applied, "D"},
        {"N", "N::Site::" + std::string(kSiteURL), Outcome::Applied, "N"},
        {"the URL in another escaping", "A::Site::http://host.test/a%20b/%73ite", Outcome::Applied,
         "A"},
        {"the name in the line only serves messages", "G::Renamed::" + std::string(kSiteURL),
         Outcome::Applied, "G"},
        {"the support site's name at another site's URL",
         "G::CVN Support::" + std::string(kSiteURL), Outcome::Applied, "G"},
    };
    for (const LineCase& c : cases) Check(c);
}

TEST_F(SiteListEntriesTest, CommentsAreSkippedAndMalformedLinesReportedAndSkipped) {
    const std::string site = "::Site::" + std::string(kSiteURL);
    // Comments pass in silence whatever follows the #, while an empty line counts as malformed and
    // is reported. Its message has nothing between the colon and the full stop but a blank.
    const LineCase cases[] = {
        {"a comment", "#A" + site, Outcome::Skipped, ""},
        {"the WebUI heading", "### WebUI sites", Outcome::Skipped, ""},
        {"four pieces", "A" + site + "::extra", Outcome::Skipped,
         "Site List file contains line of invalid format: A" + site + "::extra."},
        {"two pieces", "A::Site", Outcome::Skipped,
         "Site List file contains line of invalid format: A::Site."},
        {"an empty line", "", Outcome::Skipped,
         "Site List file contains line of invalid format: ."},
    };
    for (const LineCase& c : cases) Check(c);
}

TEST_F(SiteListEntriesTest, UnknownSitesAndFlagsRaise) {
    // Flags are compared with their case, so "a" is unknown although "A" is valid. The empty flag
    // leaves two blanks in its message, one from each side of the gap. In the last row the name
    // differs from the support site's in case alone, so the fallback by name does not apply and
    // the address stays unknown.
    const LineCase cases[] = {
        {"a lower-case flag", " a :: CVN Support :: " + std::string(kSupportURL),
         Outcome::ThrowsBadFlag, "Unknown flag: a specified for the site [CVN Support].", false,
         kSupportURL},
        {"an empty flag", "::Site::" + std::string(kSiteURL), Outcome::ThrowsBadFlag,
         "Unknown flag:  specified for the site [Site]."},
        {"D for a site never gathered", "D::New::http://host.test/new", Outcome::ThrowsBadFlag,
         "The site [New] has flag D for download only, but not gathered yet.", false,
         "http://host.test/new"},
        {"an unknown URL", "A::Nowhere::http://host.test/nowhere", Outcome::ThrowsBadSite,
         "Invalid site[Nowhere : http://host.test/nowhere] specified."},
        {"a relative URL", "N::Site::..", Outcome::ThrowsBadSite,
         "Invalid site[Site : ..] specified."},
        {"an unknown URL with a name like the support site's",
         "N::cvn support::http://old.test/cgi-bin/cvgather/cvnsupport", Outcome::ThrowsBadSite,
         "Invalid site[cvn support : http://old.test/cgi-bin/cvgather/cvnsupport] specified."},
    };
    for (const LineCase& c : cases) Check(c);
}

// The line the list got for the support site before its address setting changed: the
// history has moved the site to the new address, and the list must keep working.
TEST(SiteListSupportSiteLineTest, AFormerAddressOfTheSupportSiteAppliesToItAndIsRewritten) {
    struct Case {
        const char* name;
        std::string line;
        std::string flag;
        bool forceGather;
        std::string rewritten;
    };
    // In the second row the stored flag and the rewritten one differ: "R" is stored as "A" with a
    // forced gather, but the new line keeps "R". The blanks around the pieces are gone from it.
    const Case cases[] = {
        {"flagged N", "N::CVN Support::http://old.test/cgi-bin/cvgather/cvnsupport", "N", false,
         "N::CVN Support::" + std::string(kSupportURL)},
        {"blanks around the pieces, a forcing flag",
         " R :: CVN Support :: http://old.test/cgi-bin/cvgather/cvnsupport ", "A", true,
         "R::CVN Support::" + std::string(kSupportURL)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FRSiteMapHolder holder(kSupportURL);
        holder.AddOrUpdateSite(kSiteURL, "Site", "N", 3, 1'000'000, 0);
        // The returned line is what the caller should put in the list in place of the old one; a
        // line with the current address returns nothing.
        EXPECT_EQ(ParseSiteListLine(holder, c.line), c.rewritten);
        // Looked up under the present address, since the old one from the line is no key of the
        // holder.
        const SiteRecord& support = holder.GetSites().at(kSupportURL);
        EXPECT_EQ(support.flag, c.flag);
        EXPECT_EQ(support.forceGather, c.forceGather);
        EXPECT_TRUE(support.listed);
        EXPECT_FALSE(holder.GetSites().at(kSiteURL).listed);
        // Two sites are the support site, which the holder has from its constructor, and the one
        // added above.
        EXPECT_EQ(holder.GetSites().size(), 2u) << "no site is added for the old address";
    }
}

}  // namespace
