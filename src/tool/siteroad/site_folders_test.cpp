#include "tool/siteroad/site_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/gather/gather_names.h"

namespace {

SiteRecordMap Sites(std::initializer_list<std::pair<std::string, std::string>> urlsAndNames) {
    SiteRecordMap sites;
    for (const auto& [url, name] : urlsAndNames) {
        SiteRecord site;
        site.siteName = name;
        sites.emplace(url, site);
    }
    return sites;
}

std::string Crc(std::string_view url) { return std::to_string(SiteURLChecksum(url)); }

}  // namespace

TEST(SiteFoldersTest, OnlyNamesThatSitesShareTakeTheirURLsChecksum) {
    const SiteRecordMap sites = Sites({{"http://h/a", "Alone"},
                                       {"http://h/b", "dup"},
                                       {"http://h/c", "DUP"},
                                       {"http://h/d", ""},
                                       {"http://h/e", ""},
                                       {"http://h/f", "a/b"},
                                       {"http://h/g", "a/b"}});
    const SiteFolders folders(FileLocation("/root"), sites);
    struct Case {
        const char* url;
        std::string expected;
    };
    const Case cases[] = {
        {"http://h/a", "/root/Alone"},
        // Letter case is ignored: on a file system that ignores it, both are one folder.
        {"http://h/b", "/root/dup_" + Crc("http://h/b")},
        {"http://h/c", "/root/DUP_" + Crc("http://h/c")},
        // Names that give no folder name are named after their URLs anyway.
        {"http://h/d", "/root/site_" + Crc("http://h/d")},
        {"http://h/e", "/root/site_" + Crc("http://h/e")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(folders.FolderOf(sites.at(c.url).siteName, c.url).GetText(), c.expected);
    }
}

// A name no folder may have, shared or not, gives a folder named after the site's URL,
// apart from every other site's.
TEST(SiteFoldersTest, ANameNoFolderMayHaveGivesAFolderNamedAfterTheURL) {
    const SiteRecordMap sites = Sites({{"http://h/1", "Patch::Tools"},
                                       {"http://h/2", "Tools:"},
                                       {"http://h/3", "x/y"},
                                       {"http://h/4", "x/y"},
                                       {"http://h/5", "back\\slash"},
                                       {"http://h/6", "."},
                                       {"http://h/7", ".."},
                                       {"http://h/8", "Patch"}});
    const SiteFolders folders(FileLocation("/root"), sites);
    for (const auto& [url, site] : sites) {
        SCOPED_TRACE(site.siteName);
        const std::string expected =
            site.siteName == "Patch" ? "/root/Patch" : "/root/site_" + Crc(url);
        EXPECT_EQ(folders.FolderOf(site.siteName, url).GetText(), expected);
    }
}
