/*
 * Exercises the holder in memory, without opening a history database: numbering, lookup by
 * equivalent URLs, record replacement, flags, the process-wide instance and the filter copy. Most
 * tests build their own holder, whose support site takes number 1, so the first site added gets 2.
 * The process-wide test instead uses static state that lasts until the process ends.
 */
#include "history/sites/fr_site_map_holder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "history/sites/support_site_test_support.h"

namespace {

using sites_testing::kSupportURL;

}  // namespace

TEST(FRSiteMapHolderTest, FreshHolderHoldsOnlyTheSupportSiteAsSiteOne) {
    const FRSiteMapHolder holder(kSupportURL);
    ASSERT_EQ(holder.GetSites().size(), 1u);
    // The map's first entry can be taken as the support site only because the size was asserted to
    // be 1 just before.
    const auto& [url, site] = *holder.GetSites().begin();
    EXPECT_EQ(url, kSupportURL);
    EXPECT_EQ(site.siteName, "CVN Support");
    EXPECT_EQ(site.flag, "A");
    EXPECT_EQ(site.siteId, 1u);
    EXPECT_EQ(site.version, 0);
    EXPECT_FALSE(site.gatherDate.has_value());
    EXPECT_EQ(holder.GetHighestSiteId(), 1u);
    EXPECT_FALSE(holder.IsInitialised());
    EXPECT_TRUE(holder.HasOnlySupportSite());
    // The common site's path begins with '/', so resolving it replaces the whole path of the
    // support address and keeps its scheme and host.
    EXPECT_EQ(holder.GetWebUICommonSiteURL(), "https://vendor.test/cgi-bin/cvgather/webui-common");
}

// GetSites hands out the map itself, so indexing it with an unknown URL inserts a default record.
// That record has siteId 0 and bypasses the numbering in AddSite.
TEST(FRSiteMapHolderTest, IndexingAnUnknownURLMakesTheInvalidRecord) {
    FRSiteMapHolder holder(kSupportURL);
    const SiteRecord& site = holder.GetSites()["http://unknown/"];
    EXPECT_EQ(site.siteName, "***INVALID**");
    EXPECT_EQ(site.flag, "A");
    EXPECT_EQ(site.siteId, 0u);
    EXPECT_FALSE(site.listed || site.gathered || site.deleted || site.webUISite);
}

TEST(FRSiteMapHolderTest, AddSiteNumbersNewSitesAndOnlyMarksKnownOnesWebUI) {
    FRSiteMapHolder holder(kSupportURL);
    EXPECT_TRUE(holder.AddSite("http://host/a b", "Site A", "N", SiteKind::Plain));
    EXPECT_TRUE(holder.AddSite("http://host/w", "Web", "N", SiteKind::WebUI));
    // The same URL in another escaping is the same site: nothing is added or renamed.
    EXPECT_FALSE(holder.AddSite("http://host/a%20b", "Other name", "G", SiteKind::WebUI));

    ASSERT_EQ(holder.GetSites().size(), 3u);
    const SiteRecord& a = holder.GetSites().at("http://host/a b");
    EXPECT_EQ(a.siteId, 2u);
    EXPECT_EQ(a.siteName, "Site A");
    EXPECT_EQ(a.flag, "N");
    EXPECT_TRUE(a.webUISite);
    // The support site holds 1 and the first added site 2, so this one gets 3. The refused third
    // call uses up no number, which is why the highest stays at 3.
    EXPECT_EQ(holder.GetSites().at("http://host/w").siteId, 3u);
    EXPECT_EQ(holder.GetHighestSiteId(), 3u);
    // AddSite leaves the added count alone; AddOrUpdateSite raises it for a new URL.
    EXPECT_EQ(holder.GetAddedCount(), 0);
    EXPECT_FALSE(holder.HasOnlySupportSite());
}

TEST(FRSiteMapHolderTest, AddOrUpdateSiteKeepsAKnownNumberAndStartsTheRecordAfresh) {
    FRSiteMapHolder holder(kSupportURL);
    // The reference is held across the next insertion and the later update, so this test also
    // relies on records staying at their address.
    SiteRecord& first = holder.AddOrUpdateSite("http://host/a", "A", "G", 4, 1000, 0);
    EXPECT_EQ(first.siteId, 2u);
    // The number 9 is taken as given although the highest handed out so far is 2.
    EXPECT_EQ(holder.AddOrUpdateSite("http://host/b", "B", "N", 0, std::nullopt, 9).siteId, 9u);
    EXPECT_EQ(holder.GetAddedCount(), 2);

    first.mendules.emplace_back();
    first.listed = first.gathered = first.contentsChanged = first.webUISite = true;
    // "%61" is an escaped 'a', so this call finds the first site. Its own number 2 wins over the 7
    // passed in, and the marks and the Mendule set above must vanish with the old record.
    const SiteRecord& updated = holder.AddOrUpdateSite("http://host/%61", "A2", "N", 5, 2000, 7);
    EXPECT_EQ(&updated, &first);
    EXPECT_EQ(updated.siteId, 2u);
    EXPECT_EQ(updated.siteName, "A2");
    EXPECT_EQ(updated.flag, "N");
    EXPECT_EQ(updated.version, 5);
    EXPECT_EQ(updated.gatherDate, 2000);
    EXPECT_TRUE(updated.mendules.empty());
    EXPECT_FALSE(updated.listed || updated.gathered || updated.contentsChanged ||
                 updated.webUISite);
    EXPECT_EQ(holder.GetAddedCount(), 2);

    // A stored site without a number takes the given one.
    holder.GetSites().at("http://host/b").siteId = 0;
    EXPECT_EQ(holder.AddOrUpdateSite("http://host/b", "B", "N", 0, std::nullopt, 12).siteId, 12u);
}

TEST(FRSiteMapHolderTest, HasOnlySupportSiteComparesTheURLAsAURL) {
    struct Case {
        const char* name;
        std::vector<std::string> urls;
        bool expected;
    };
    const Case cases[] = {
        {"no site", {}, true},
        {"the support site spelt with an escape",
         {"https://vendor.test/cgi-bin/cvgather/cvnsuppor%74"},
         true},
        {"one other site", {"https://vendor.test/other"}, false},
        {"the support site and another", {kSupportURL, "https://vendor.test/other"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FRSiteMapHolder holder(kSupportURL);
        // Clearing the map removes even the built-in support site, so each case holds exactly the
        // URLs it lists; the first one covers the empty map.
        holder.GetSites().clear();
        for (const std::string& url : c.urls) holder.GetSites()[url];
        EXPECT_EQ(holder.HasOnlySupportSite(), c.expected);
    }
}

TEST(FRSiteMapHolderTest, FlagsAreComparedByteForByte) {
    struct Case {
        const char* flag;
        bool content;
        bool gather;
    };
    // The table separates the two questions: "D" has contents but is not gathered, "G" and "Q" are
    // the reverse, and "A" and "R" are both. Lower case, empty and doubled letters match neither.
    const Case cases[] = {
        {"A", true, true},   {"G", false, true}, {"D", true, false},
        {"R", true, true},   {"Q", false, true}, {"N", false, false},
        {"a", false, false}, {"", false, false}, {"AA", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        SiteRecord site("s", 1, std::nullopt, c.flag, 1, false);
        EXPECT_EQ(site.HasContentFlag(), c.content);
        EXPECT_EQ(site.HasGatherFlag(), c.gather);
    }
}

// The address must be configured before the first Instance call in the process, because the holder
// is built once and cannot be rebuilt. Another test that called Instance earlier in the same
// process would make the first line throw.
TEST(FRSiteMapHolderTest, ProcessWideHolderTakesTheConfiguredSupportSiteOnce) {
    FRSiteMapHolder::ConfigureSupportSite("https://configured.test/cgi-bin/cvgather/cvnsupport");
    FRSiteMapHolder& holder = FRSiteMapHolder::Instance();
    EXPECT_EQ(&holder, &FRSiteMapHolder::Instance());
    EXPECT_EQ(holder.GetSupportSiteURL(), "https://configured.test/cgi-bin/cvgather/cvnsupport");
    EXPECT_EQ(holder.GetSites().begin()->second.siteName, "CVN Support");
    EXPECT_THROW(FRSiteMapHolder::ConfigureSupportSite("https://late.test/"), std::logic_error);
}

TEST(FRSiteMapHolderTest, FilterIsTheHoldersOwnCopyUntilReplacedOrDropped) {
    FRSiteMapHolder holder(kSupportURL);
    EXPECT_FALSE(holder.Filter().IsActive());

    {
        // The filter is changed after it was handed over and then goes out of scope, so the checks
        // below pass only if the holder made its own copy.
        MenduleFilter first;
        first.SetSeverities("Critical, Important");
        first.SetDays(3);
        holder.SetFilter(&first);
        first.SetSeverities("Low");
    }
    EXPECT_EQ(holder.Filter().Severities(), (std::vector<std::string>{"Critical", "Important"}));
    EXPECT_TRUE(holder.Filter().ModifiedSince().has_value());

    // Only the corrupt setting is given here. The severities and the days of the first filter must
    // be gone, which shows that the new filter replaces the old one whole and is not merged into
    // it.
    MenduleFilter second;
    second.SetIncludeCorrupt();
    holder.SetFilter(&second);
    EXPECT_TRUE(holder.Filter().IncludeCorrupt());
    EXPECT_TRUE(holder.Filter().Severities().empty());
    EXPECT_FALSE(holder.Filter().ModifiedSince().has_value());

    holder.SetFilter(nullptr);
    EXPECT_FALSE(holder.Filter().IsActive());
    EXPECT_FALSE(holder.Filter().IncludeCorrupt());
}
