/*
 * Checks how SiteURL takes the last path segment of a URL as the site's short name and sorts that
 * name into action, custom, operator or external. A table gives the expected answer of every
 * predicate for each URL, and three direct calls probe the name predicates with the shortest
 * input.
 */
#include "serverdb/sites/site_url.h"

#include <gtest/gtest.h>

#include "serverdb/sites/client_site_names.h"

namespace {

TEST(SiteURLTest, ShortNameAndItsClass) {
    struct Case {
        const char* url;
        const char* shortName;
        bool action, custom, operatorSite, external;
    };
    // Prefixes match by exact case and the action name as a whole, so customsite_x and actionsite1
    // count as external. mailboxsite42 and the empty name set none of the four flags.
    const Case cases[] = {
        {"http://h/cgi-bin/gather/actionsite", "actionsite", true, false, false, false},
        {"http://h/gather/CustomSite_Mine", "CustomSite_Mine", false, true, false, false},
        {"http://h/gather/opsite12", "opsite12", false, false, true, false},
        {"http://h/gather/mailboxsite42", "mailboxsite42", false, false, false, false},
        {"http://h/gather/patches", "patches", false, false, false, true},
        {"http://h/gather/actionsite1", "actionsite1", false, false, false, true},
        {"http://h/gather/customsite_x", "customsite_x", false, false, false, true},
        {"http://h", "", false, false, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        const SiteURL url(row.url);
        EXPECT_EQ(url.GetLastPathSegment(), row.shortName);
        EXPECT_EQ(url.HasActionSiteName(), row.action);
        EXPECT_EQ(url.HasCustomSiteName(), row.custom);
        EXPECT_EQ(url.HasOperatorSiteName(), row.operatorSite);
        EXPECT_EQ(url.IsExternalSiteURL(), row.external);
    }
    // A bare prefix is enough; nothing has to follow it.
    EXPECT_TRUE(IsCustomSiteName("CustomSite_"));
    EXPECT_TRUE(IsOperatorSiteName("opsite"));
    EXPECT_FALSE(IsMailboxSiteName(""));
}

}  // namespace
