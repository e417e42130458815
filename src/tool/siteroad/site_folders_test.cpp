#include "tool/siteroad/site_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/errors/failure_context.h"
#include "tool/gather/gather_names.h"

namespace {

SiteMap Sites(std::initializer_list<std::pair<std::string, std::string>> urlsAndNames) {
    SiteMap sites;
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
    const SiteMap sites = Sites({{"http://h/a", "Alone"},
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

// A name no folder may have fails its own site only, shared or not, with a message that
// names it and says why.
TEST(SiteFoldersTest, ANameNoFolderMayHaveIsNamedInTheFailure) {
    const SiteMap sites = Sites({{"http://h/f", "a/b"}, {"http://h/g", "a/b"}});
    const SiteFolders folders(FileLocation("/root"), sites);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"a/b", "The site name \"a/b\" cannot name the site's folder: illegal file name"},
        {"..", "The site name \"..\" cannot name the site's folder: illegal file name reserved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            static_cast<void>(folders.FolderOf(c.name, "http://h/f"));
            ADD_FAILURE() << "no failure";
        } catch (const FailureInContext& failure) {
            EXPECT_EQ(failure.GetMessageText(), c.message);
        }
    }
}
