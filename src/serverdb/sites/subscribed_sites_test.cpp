/*
 * Runs FetchSites and FetchWebUISites against a test database. The database tests insert rows with
 * Sql, fetch them through a connection from Open and compare the records; the rows of
 * FETCH_SITES_ROWS are what fetch_sites answers with. They cover the mapping of columns to fields,
 * NULLs, rows that cannot be read, the keys and gather URLs of custom sites, and the flag
 * parameter. The last test checks MakeFourCharCode and needs no database.
 */
#include "serverdb/sites/subscribed_sites.h"

#include <gtest/gtest.h>

#include "foundation/charset/process_encodings.h"
#include "foundation/errors/describe_exception.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "model/kinds/four_char_code.h"
#include "serverdb/odbc/odbc_timestamp.h"
#include "testing/server_database_fixture.h"

namespace {

// A small but complete definition: two attributes, a domain and one component, so that the first
// test can check the parsed result field by field.
constexpr std::string_view kSearchDefinition =
    "<SearchFilter SearchType=\"Computer\" JoinByIntersection=\"true\" DomainID=\"BESC\">"
    "<SearchComponentRelevance Comparison=\"IsTrue\"><Relevance>exists file \"x\"</Relevance>"
    "</SearchComponentRelevance></SearchFilter>";

class SubscribedSitesTest : public testing_support::ServerDatabaseTest {
protected:
    // The encodings are state of the whole process, and text19 and text20 are converted through
    // them, so they are set before any fetch.
    SubscribedSitesTest() { SetProcessEncodings("windows-1252"); }

    // Takes the parts in the order of the SQL literals, year first, while Date wants the day
    // first. ZoneOffset{} stands for UTC, the zone in which the fetched timestamps are counted.
    static std::int64_t Microseconds(std::uint32_t year, std::int32_t month, std::uint8_t day,
                                     std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
        return DateTime(Date{day, month, year}, TimeOfDay{hour, minute, second}, ZoneOffset{})
            .ToMicrosecondsSinceEpoch();
    }
};

TEST_F(SubscribedSitesTest, FetchSitesReadsEveryColumnOfTheRows) {
    // Text17 gets 3000 characters, more than the largest bound buffer of 256, to show that the
    // unbound columns arrive whole. Column15 and Column16 carry values that no field receives.
    // SearchFlag is 2 rather than 1, which tells a kept byte from one reduced to true or false.
    Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Column2, Name, EffectiveName, GatherURL, Column6, "
        "Version, Flag8, SearchFlag, Flag10, Text11, Time12, Time13, Code14, Column15, Column16, "
        "Text17, Text18, Text19, Text20, Search21) VALUES "
        "(12, 3, 'Patches', 'Patches for Everyone', "
        "'http://sync.example/cgi-bin/bfgather/patches', "
        "4, 77, 1, 2, 1, 'eleven', '2024-01-02 03:04:05', '1999-12-31 23:59:59', 'ABCD', 15, 16, "
        "repeat('x', 3000), '', 'caf' || chr(233), NULL, '" +
        std::string(kSearchDefinition) + "')");
    SiteMap sites;
    FetchSites(*Open(), sites, 0);
    ASSERT_EQ(sites.size(), 1u);
    // An integer selects the site ID alternative of the key. at() throws if the row was stored
    // under anything else, which fails the test.
    const CVNSite& site = sites.at(SiteKey(12));
    EXPECT_EQ(site.type, SiteType::External);
    EXPECT_EQ(site.siteID, 12);
    EXPECT_EQ(site.column2, 3);
    EXPECT_EQ(site.name, "Patches");
    EXPECT_EQ(site.effectiveName, "Patches for Everyone");
    EXPECT_EQ(site.gatherURL, "http://sync.example/cgi-bin/bfgather/patches");
    EXPECT_EQ(site.column6, 4);
    EXPECT_EQ(site.version, 77);
    EXPECT_TRUE(site.flag8);
    EXPECT_TRUE(site.flag10);
    EXPECT_EQ(site.searchFlag, 2);
    EXPECT_EQ(site.text11, "eleven");
    EXPECT_EQ(site.time12, Microseconds(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(site.time13, Microseconds(1999, 12, 31, 23, 59, 59));
    // A to D are 0x41 to 0x44, with the first character in the highest byte.
    EXPECT_EQ(site.code14, 0x41424344u);
    EXPECT_EQ(site.text17, std::string(3000, 'x'));
    EXPECT_EQ(site.text18, "");
    EXPECT_EQ(std::string(site.text19.view()), "caf\xE9");  // windows-1252
    EXPECT_EQ(site.text19.Encoding().Name(), GetDeploymentEncoding().Name());
    // The NULL column passes through the encoding conversion as empty text.
    EXPECT_EQ(std::string(site.text20.view()), "");
    EXPECT_EQ(site.searchDefinitionXML, kSearchDefinition);
    EXPECT_EQ(site.search.SearchType, SearchFilterType::Computer);
    EXPECT_TRUE(site.search.JoinByIntersection);
    ASSERT_EQ(site.search.Components.size(), 1u);
    EXPECT_EQ(site.search.Components[0].Relevance, "exists file \"x\"");
    // The domain is stored as a four-character code: B, E, S, C are 0x42, 0x45, 0x53, 0x43.
    EXPECT_EQ(site.search.DomainID, 0x42455343u);
}

// Without NULL indicators the second row would show the first row's numbers.
TEST_F(SubscribedSitesTest, NullColumnsReadAsZeroAndEmptyNotAsThePreviousRow) {
    // Row 1 gives a nonzero or nonempty value to each bound column checked below, so a value left
    // over from it would show in row 2. Search21 is not listed and is NULL in both rows.
    Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Column2, Name, EffectiveName, GatherURL, Column6, "
        "Version, Flag8, SearchFlag, Flag10, Text11, Time12, Code14) VALUES "
        "(1, 9, 'a', 'A', 'http://h/a', 9, 9, 1, 1, 1, 't', '2024-01-02 03:04:05', 'WXYZ'),"
        "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    SiteMap sites;
    FetchSites(*Open(), sites, 0);
    const CVNSite& site = sites.at(SiteKey(2));
    EXPECT_EQ(site.column2, 0);
    EXPECT_EQ(site.column6, 0);
    EXPECT_EQ(site.version, 0);
    EXPECT_FALSE(site.flag8);
    EXPECT_FALSE(site.flag10);
    EXPECT_EQ(site.searchFlag, 0);
    EXPECT_EQ(site.name, "");
    EXPECT_EQ(site.gatherURL, "");
    EXPECT_EQ(site.time12, 0);
    EXPECT_EQ(site.code14, 0u);
    EXPECT_EQ(site.searchDefinitionXML, "");
    // With no XML to parse, the definition must equal a default one.
    EXPECT_EQ(site.search, SearchDefinition{});
}

// A row that cannot be read ends the read with its reader's exception; the rows before
// it stay in the map and the rows after it are not read.
TEST_F(SubscribedSitesTest, AnUnreadableRowEndsTheReadKeepingTheRowsBefore) {
    struct Case {
        const char* what;
        std::string values;  // SiteID, Name, Search21
        std::string expected;
    };
    // The first two cases fail in the search-definition reader, the other four at the name check
    // for site ID 0. Each expected text is a fragment looked for in the whole description. The
    // line feed is expected as a backslash and an n, the way the message shows it.
    const Case cases[] = {
        {"search definition that is no XML", "12, 'broken', '<SearchFilter SearchType='", "XML"},
        {"search definition of another root", "12, 'other', '<Search SearchType=\"Computer\"/>'",
         "InvalidSearchDefinitionXML"},
        {"custom name with a double quote", "0, 'say \"hi\"', NULL",
         "Row 2 of the subscribed sites names a custom site \"say \"hi\"\", which no custom "
         "site can be named"},
        {"custom name with a line feed", "0, 'two' || chr(10) || 'lines', NULL",
         "Row 2 of the subscribed sites names a custom site \"two\\nlines\""},
        {"custom name ending in a blank", "0, 'trailing ', NULL",
         "Row 2 of the subscribed sites names a custom site \"trailing \""},
        {"custom name of 33 characters", "0, '" + std::string(33, 'n') + "', NULL",
         "names a custom site \"" + std::string(33, 'n') + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one table, so the rows of the case before must go first.
        Sql("DELETE FROM FETCH_SITES_ROWS");
        // The bad row stands between two good ones, which makes it row 2 in the messages and lets
        // the map show where reading ended.
        Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Name, Search21) VALUES "
            "(1, 'before', NULL), (" +
            c.values + "), (2, 'after', NULL)");
        // Declared outside the try block so that the rows received before the exception can still
        // be examined after it.
        SiteMap sites;
        try {
            FetchSites(*Open(), sites, 0);
            ADD_FAILURE() << "read";
        } catch (const DebuggableException&) {
            // Must be called inside the handler, since it describes the exception being handled at
            // that moment.
            const std::string description = DescribeCurrentException();
            EXPECT_NE(description.find(c.expected), std::string::npos) << description;
        }
        ASSERT_EQ(sites.size(), 1u);
        EXPECT_EQ(sites.begin()->second.name, "before");
    }
}

TEST_F(SubscribedSitesTest, SiteTypesKeysAndCustomSiteGatherURLs) {
    // Five rows make four entries, because the two named My Site! share a key. The effective name
    // 'ignored' must not appear in any custom site.
    Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Name, EffectiveName, GatherURL, Version, Code14) "
        "VALUES (5, 'five', 'Five', 'http://h/five', 1, 'ABC'),"
        "(-3, 'minus', 'Minus', 'http://h/minus', 1, NULL),"
        "(0, 'My Site!', 'ignored', "
        "'http://server.example:52311/cgi-bin/bfgather.exe/customsite_my_site?x=1#f', 1, ''),"
        "(0, 'My Site!', 'ignored', 'http://server.example:52311/cgi-bin/bfgather.exe/x', 2, ''),"
        "(0, 'Other', 'ignored', 'http://server.example', 1, '')");
    SiteMap sites;
    FetchSites(*Open(), sites, 0);
    ASSERT_EQ(sites.size(), 4u);
    // Site IDs first, in order, then custom sites by name.
    auto it = sites.begin();
    // -3 was inserted after 5 but comes first. A variant compares the index of its alternative
    // before the value, so integer keys precede names.
    EXPECT_EQ(it->second.siteID, -3);
    EXPECT_EQ(it->second.type, SiteType::Negative);
    EXPECT_EQ((++it)->second.siteID, 5);
    EXPECT_EQ(it->second.type, SiteType::External);
    EXPECT_EQ(it->second.code14, 0u);  // not four characters
    // Moves the iterator on to the first custom site; the key check below relies on that step.
    const CVNSite& custom = (++it)->second;
    EXPECT_EQ(it->first, SiteKey(CustomSiteName("My Site!")));
    EXPECT_EQ(custom.type, SiteType::Custom);
    EXPECT_EQ(custom.version, 2);  // the later row of the same name
    EXPECT_EQ(custom.effectiveName, "My Site!");
    // The last segment x of the later row is replaced by the normalised name, in which the blank
    // becomes an underscore and the exclamation mark -21, its hexadecimal code.
    EXPECT_EQ(custom.gatherURL,
              "http://server.example:52311/cgi-bin/bfgather.exe/CustomSite_My_Site-21");
    // This URL has no path, so a slash is put between the authority and the name.
    EXPECT_EQ((++it)->second.gatherURL, "http://server.example/CustomSite_Other");
}

TEST_F(SubscribedSitesTest, FlagReachesTheProcedure) {
    // The two rows answer to different flags. Were the 7 lost and 0 sent instead, site 1 would
    // come back in place of site 70.
    Sql("INSERT INTO FETCH_SITES_ROWS (ForFlag, SiteID) VALUES (7, 70), (0, 1)");
    SiteMap sites;
    FetchSites(*Open(), sites, 7);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites.begin()->second.siteID, 70);
}

TEST_F(SubscribedSitesTest, WebUISitesInRowOrderWithLongMastheads) {
    // The values stand in table order: ID, URL, Name, Version, Masthead, IsDeleted. Row 2 is
    // marked deleted and must be left out; row 3 has a NULL version and masthead, which read as 0
    // and empty.
    Sql("INSERT INTO WEBUI_SITES VALUES (1, 'http://h/webui', 'WebUI', 3, repeat('m', 5000), 0),"
        "(2, 'http://h/deleted', 'Gone', 4, 'x', 1),"
        "(3, 'http://h/other', 'Other', NULL, NULL, 0)");
    const std::vector<WebUISite> sites = FetchWebUISites(*Open());
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].id, 1);
    EXPECT_EQ(sites[0].url, "http://h/webui");
    EXPECT_EQ(sites[0].name, "WebUI");
    EXPECT_EQ(sites[0].version, 3);
    EXPECT_EQ(sites[0].masthead, std::string(5000, 'm'));
    EXPECT_EQ(sites[1].id, 3);
    EXPECT_EQ(sites[1].version, 0);
    EXPECT_EQ(sites[1].masthead, "");
}

TEST(FourCharCodeTest, OnlyFourSevenBitCharacters) {
    // The last text is four bytes long, since é takes the two bytes C3 A9 in UTF-8. Its length
    // would pass, so it is the high bit that makes the result 0.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"ABCD", 0x41424344u}, {"", 0}, {"ABC", 0}, {"ABCDE", 0}, {"AB\xC3\xA9", 0}};
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MakeFourCharCode(text), code);
    }
}

}  // namespace
