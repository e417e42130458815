#include "tool/siteroad/site_folders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/text/ascii_case.h"
#include "tool/gather/gather_names.h"

namespace {

struct FolderTestSite {
    std::string url;
    std::string name;
};

SiteRecordMap FolderTestSiteMap(const std::vector<FolderTestSite>& namedSites) {
    SiteRecordMap sites;
    for (const auto& [url, name] : namedSites) {
        SiteRecord site;
        site.siteName = name;
        sites.emplace(url, site);
    }
    return sites;
}

std::string UrlCrcText(std::string_view url) { return std::to_string(SiteURLChecksum(url)); }

// Two URLs of one checksum: the CRC of texts of one length differs by the CRC of their
// difference, so "85no59h9lu" and "f8ajx356so" after any one prefix share a checksum.
const std::string kCrcTwinA = "http://s.test/85no59h9lu";
const std::string kCrcTwinB = "http://s.test/f8ajx356so";

// The folder of each site, checked against the expected one, and no folder given twice
// (ignoring case) or longer than a file name may be.
void ExpectSiteFolders(const std::vector<FolderTestSite>& namedSites,
                       const std::vector<std::string>& expectedFolders) {
    const SiteFolders folders(FileLocation("/root"), FolderTestSiteMap(namedSites));
    std::set<std::string> given;
    for (std::size_t i = 0; i < namedSites.size(); ++i) {
        SCOPED_TRACE(namedSites[i].url + " " + namedSites[i].name);
        const FileLocation folder = folders.FolderOf(namedSites[i].url);
        EXPECT_EQ(folder.GetText(), "/root/" + expectedFolders[i]);
        const std::string name = folder.GetNameText();
        EXPECT_LE(name.size(), kLongestSiteFolderName);
        EXPECT_TRUE(given.insert(LowerCaseCopy(name)).second) << "given twice: " << name;
    }
}

}  // namespace

TEST(SiteFoldersTest, OnlyNamesThatSitesShareTakeTheirURLsChecksum) {
    ExpectSiteFolders({{"http://h/a", "Alone"},
                       {"http://h/b", "dup"},
                       {"http://h/c", "DUP"},
                       {"http://h/d", ""},
                       {"http://h/e", ""}},
                      {"Alone",
                       // Letter case is ignored: on a file system that ignores it, both
                       // are one folder.
                       "dup_" + UrlCrcText("http://h/b"), "DUP_" + UrlCrcText("http://h/c"),
                       // Names that give no folder name are named after their URLs anyway.
                       "site_" + UrlCrcText("http://h/d"), "site_" + UrlCrcText("http://h/e")});
}

// A name no folder may have, shared or not, gives a folder named after the site's URL,
// apart from every other site's.
TEST(SiteFoldersTest, ANameNoFolderMayHaveGivesAFolderNamedAfterTheURL) {
    std::vector<FolderTestSite> sites;
    std::vector<std::string> expected;
    for (const char* name : {"Patch::Tools", "Tools:", "x/y", "x/y", "back\\slash", "tab\there",
                             ".", "..", "quote\"", ""}) {
        sites.push_back({"http://h/" + std::to_string(sites.size()), name});
        expected.push_back("site_" + UrlCrcText(sites.back().url));
    }
    sites.push_back({"http://h/patch", "Patch"});
    expected.push_back("Patch");
    ExpectSiteFolders(sites, expected);
}

// The folders made from URLs' checksums meet the names of other sites and each other:
// a site named after its own name keeps its folder, the made one is numbered on.
TEST(SiteFoldersTest, AFolderMadeFromAChecksumNeverTakesAnotherSitesFolder) {
    ASSERT_EQ(UrlCrcText(kCrcTwinA), UrlCrcText(kCrcTwinB));
    const std::string twinCrc = UrlCrcText(kCrcTwinA);
    const std::string alpha = "http://h/gather/alpha?o3";
    const std::string beta = "http://h/gather/beta?o8";
    const struct {
        const char* what;
        std::vector<FolderTestSite> sites;
        std::vector<std::string> expected;
    } cases[] = {
        {"a site named as the folder of a name no folder may have",
         {{alpha, "x/y"}, {beta, "site_" + UrlCrcText(alpha)}},
         {"site_" + UrlCrcText(alpha) + "_2", "site_" + UrlCrcText(alpha)}},
        {"the same in other letter case",
         {{alpha, "x/y"}, {beta, "SITE_" + UrlCrcText(alpha)}},
         {"site_" + UrlCrcText(alpha) + "_2", "SITE_" + UrlCrcText(alpha)}},
        {"a site named as the folder of a shared name",
         {{"http://h/1", "dup"},
          {"http://h/2", "dup"},
          {"http://h/3", "dup_" + UrlCrcText("http://h/1")}},
         {"dup_" + UrlCrcText("http://h/1") + "_2", "dup_" + UrlCrcText("http://h/2"),
          "dup_" + UrlCrcText("http://h/1")}},
        {"names no folder may have, URLs of one checksum",
         {{kCrcTwinA, "."}, {kCrcTwinB, "."}},
         {"site_" + twinCrc, "site_" + twinCrc + "_2"}},
        {"a shared name, URLs of one checksum",
         {{kCrcTwinA, "dup"}, {kCrcTwinB, "Dup"}},
         {"dup_" + twinCrc, "Dup_" + twinCrc + "_2"}},
        {"a site named as the numbered folder too",
         {{kCrcTwinA, "a/b"}, {kCrcTwinB, "a/b"}, {"http://h/n", "site_" + twinCrc + "_2"}},
         {"site_" + twinCrc, "site_" + twinCrc + "_3", "site_" + twinCrc + "_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSiteFolders(c.sites, c.expected);
    }
}

// Linux takes file names of up to 255 bytes: a longer name is one no folder may have, and
// a shared name too long to carry its URL's checksum gives way to "site".
TEST(SiteFoldersTest, EveryFolderNameFitsTheFileSystem) {
    const std::string fits(kLongestSiteFolderName, 'n');
    const std::string tooLong(kLongestSiteFolderName + 1, 'n');
    // No room for even a one-digit checksum.
    const std::string sharedTooLong(kLongestSiteFolderName - 1, 's');
    const std::string sharedFits(240, 'f');
    // With its checksum exactly the longest name, so no room for a number after it.
    const std::string sharedFull(kLongestSiteFolderName - 1 - UrlCrcText(kCrcTwinA).size(), 'x');
    const struct {
        const char* what;
        std::vector<FolderTestSite> sites;
        std::vector<std::string> expected;
    } cases[] = {
        {"the longest name", {{"http://h/1", fits}}, {fits}},
        {"one byte more", {{"http://h/1", tooLong}}, {"site_" + UrlCrcText("http://h/1")}},
        {"a shared name too long for its checksum",
         {{"http://h/1", sharedTooLong}, {"http://h/2", sharedTooLong}},
         {"site_" + UrlCrcText("http://h/1"), "site_" + UrlCrcText("http://h/2")}},
        {"a shared name with room for it",
         {{"http://h/1", sharedFits}, {"http://h/2", sharedFits}},
         {sharedFits + "_" + UrlCrcText("http://h/1"),
          sharedFits + "_" + UrlCrcText("http://h/2")}},
        {"a shared name with room for its checksum but not for a number",
         {{kCrcTwinA, sharedFull}, {kCrcTwinB, sharedFull}},
         {sharedFull + "_" + UrlCrcText(kCrcTwinA), "site_" + UrlCrcText(kCrcTwinA) + "_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSiteFolders(c.sites, c.expected);
    }
}
