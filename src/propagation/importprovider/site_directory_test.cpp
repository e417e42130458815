/*
 * Checks the site directory by building small site maps and comparing the resulting tables with
 * literal values. Site makes a record and Add files it under the key that suits its type, after
 * which MakeSiteDirectory does the indexing. The last two tests turn to the URL table's key rule:
 * one goes through whole directories, the other calls the hash directly.
 */
#include "propagation/importprovider/site_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

CVNSite Site(SiteType type, std::int32_t id, std::int32_t number, std::string name,
             std::string effectiveName, std::string url) {
    CVNSite site;
    site.type = type;
    site.siteID = id;
    site.column2 = number;
    site.name = std::move(name);
    site.effectiveName = std::move(effectiveName);
    site.gatherURL = std::move(url);
    return site;
}

// Custom sites are keyed by name and the others by site ID, so adding a second site with the same
// key replaces the first before the directory is built.
void Add(SiteMap& sites, const CVNSite& site) {
    const SiteKey key =
        site.type == SiteType::Custom ? SiteKey(CustomSiteName(site.name)) : SiteKey(site.siteID);
    sites.insert_or_assign(key, site);
}

TEST(SiteDirectoryTest, IndexesSitesWithAnIDInMapOrder) {
    SiteMap sites;
    // The external site goes in first, yet the expected URLs begin with the one of ID -4: the
    // order comes from the map's keys, not from insertion.
    Add(sites, Site(SiteType::External, 12, 3, "Patches", "Patches for All", "http://h/patches"));
    Add(sites, Site(SiteType::Negative, -4, 7, "Minus", "Minus", "http://h/minus"));
    Add(sites, Site(SiteType::Custom, 0, 9, "Mine", "Mine", "http://h/CustomSite_Mine"));
    const SiteDirectory directory = MakeSiteDirectory(sites);

    EXPECT_EQ(directory.urls, (std::vector<std::string>{"http://h/minus", "http://h/patches"}));
    EXPECT_EQ(directory.sitesById,
              (std::map<std::int32_t, std::pair<std::string, std::string>>{
                  {-4, {"Minus", "http://h/minus"}}, {12, {"Patches", "http://h/patches"}}}));
    // An effective name equal to the name gives one entry, another one a second
    // entry.
    EXPECT_EQ(directory.siteIdsByName,
              (std::map<std::string, std::int32_t>{
                  {"Minus", -4}, {"Patches", 12}, {"Patches for All", 12}}));
    EXPECT_EQ(directory.siteIdsByNumber, (std::map<std::int32_t, std::int32_t>{{3, 12}, {7, -4}}));
    EXPECT_EQ(directory.siteIdsByUrl.size(), 2u);
    EXPECT_EQ(directory.siteIdsByUrl.count("http://h/CustomSite_Mine"), 0u);
    EXPECT_EQ(directory.siteIdsByUrl.at("http://h/patches"), 12);
}

// A later site overwrites an earlier one's value under the same name, number or
// URL.
TEST(SiteDirectoryTest, LaterSitesOverwriteSharedKeys) {
    SiteMap sites;
    Add(sites, Site(SiteType::External, 1, 5, "Shared", "First", "http://h/same"));
    Add(sites, Site(SiteType::External, 2, 5, "Shared", "Second", "http://h/same"));
    const SiteDirectory directory = MakeSiteDirectory(sites);
    // The URL list is not deduplicated: two sites with one URL leave two entries here, while the
    // URL table below holds a single one.
    EXPECT_EQ(directory.urls, (std::vector<std::string>{"http://h/same", "http://h/same"}));
    // Only the shared name moves to ID 2. "First" still leads to ID 1, because no later site uses
    // that name.
    EXPECT_EQ(directory.siteIdsByName,
              (std::map<std::string, std::int32_t>{{"First", 1}, {"Second", 2}, {"Shared", 2}}));
    EXPECT_EQ(directory.siteIdsByNumber, (std::map<std::int32_t, std::int32_t>{{5, 2}}));
    EXPECT_EQ(directory.siteIdsByUrl.size(), 1u);
    EXPECT_EQ(directory.siteIdsByUrl.at("http://h/same"), 2);
}

// URLs are one key only when their last eight bytes hash alike and URLsEqual
// holds.
TEST(SiteDirectoryTest, URLKeysGoByTheirTailAndURLEquality) {
    // The tail "/patches" is exactly eight bytes. The escape %61 lies before it and leaves the
    // hash alone, while %68 falls inside it and changes the hash, so two URLs that mean the same
    // become two keys.
    const struct {
        const char* what;
        const char* first;
        const char* second;
        std::size_t entries;
    } cases[] = {
        {"equal URLs, same tail", "http://h/g%61ther/patches", "http://h/gather/patches", 1},
        {"equal URLs, other tails", "http://h/gather/patc%68es", "http://h/gather/patches", 2},
        {"same tail, other URLs", "http://a/gather/patches", "http://b/gather/patches", 2},
        {"short URLs", "h:/a", "h:/a", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        SiteMap sites;
        Add(sites, Site(SiteType::External, 1, 1, "one", "one", row.first));
        Add(sites, Site(SiteType::External, 2, 2, "two", "two", row.second));
        const SiteDirectory directory = MakeSiteDirectory(sites);
        EXPECT_EQ(directory.siteIdsByUrl.size(), row.entries);
        // Holds for one entry or two: either the second site overwrote the shared key, or it has a
        // key of its own.
        EXPECT_EQ(directory.siteIdsByUrl.at(row.second), 2);
    }
}

// The 0xff row pins the unsigned byte conversion: eight bytes of 255 sum to 255 * 0x11111111,
// which wraps to 0xFFFFFFEF, whereas bytes read as -1 would give 0xEEEEEEEF.
TEST(SiteDirectoryTest, TailHash) {
    const struct {
        const char* url;
        std::size_t hash;
    } cases[] = {
        {"", 0},
        {"A", 0x41},
        {"AB", 0x452},
        // Only the last eight bytes count, in unsigned 32-bit arithmetic that
        // wraps.
        {"12345678", 0x456789A8u},
        {"012345678", 0x456789A8u},
        {"xyz\xff\xff\xff\xff\xff\xff\xff\xff", 0xFFFFFFEFu},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(SiteURLTailHash{}(row.url), row.hash);
    }
}

}  // namespace
