/*
 * Exercises the site name map against a test database by calling the functions and then reading
 * the tables back with plain SQL. The fixture builds complete subscriptions, and can also open a
 * connection flagged as DXQ, on which the statements are expected to fail. Together the tests pin
 * down the tag rule, the check on modification times, what a refused write leaves in both tables,
 * and the texts sent to the DXQ back end.
 */
#include "serverdb/sites/site_name_map.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/sites/site_statement_texts.h"
#include "testing/log_capture.h"
#include "testing/server_database_fixture.h"

namespace {

class SiteNameMapTest : public testing_support::ServerDatabaseTest {
protected:
    // Fills every field except the modification time, which stays 0 so that the write goes through
    // whatever time an existing row holds.
    static SiteSubscription Subscription(std::int32_t siteID, std::string name, std::string url) {
        SiteSubscription subscription;
        subscription.siteID = siteID;
        subscription.undecoratedSiteName = std::move(name);
        subscription.siteURL = std::move(url);
        subscription.masthead = "masthead of " + subscription.undecoratedSiteName;
        subscription.subscriptionMode = 2;
        subscription.subscribeMessage = "subscribe";
        subscription.unsubscribeMessage = "unsubscribe";
        // The explicit length keeps the leading zero byte, which would otherwise be taken as the
        // end of the string and leave the group empty.
        subscription.subscriptionGroup = std::string("\0\1\2", 3);
        return subscription;
    }

    // Setting isDXQ to 1 sends the code down its DXQ branches, whatever server stands behind the
    // data source.
    static std::unique_ptr<ServerDatabase> OpenDXQ() {
        ServerDatabaseSettings settings;
        settings.dataSourceName = testing_support::kDXQDataSource;
        settings.isDXQ = 1;
        return OpenServerDatabase(settings);
    }
};

TEST_F(SiteNameMapTest, ActionSiteIDAndTheMapOfNames) {
    const auto database = Open();
    EXPECT_EQ(SelectActionSiteID(*database), 0);
    Sql("INSERT INTO SITENAMEMAP (SiteID, SiteURL, Sitename, UndecoratedSitename) VALUES "
        "(1, 'http://h/actionsite', 'ActionSite', 'ActionSite'),"
        "(20, 'http://h/patches', 'Patches__0', 'Patches'),"
        "(21, 'http://h/patches', 'Patches__1', 'Patches')");
    EXPECT_EQ(SelectActionSiteID(*database), 1);

    SiteNameMap map;
    // An entry that is not in the table shows that loading replaces the contents and does not
    // merge into them.
    map["http://stale"] = SiteNameRecord{};
    LoadSiteNameMap(*database, map);
    // Three rows make two entries, because both Patches rows share a URL; the record kept is the
    // one fetched last, with ID 21.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(FindSiteNameRecord(map, "http://stale"), nullptr);
    const SiteNameRecord* patches = FindSiteNameRecord(map, "http://h/patches");
    ASSERT_NE(patches, nullptr);
    EXPECT_EQ(patches->siteID, 21);
    EXPECT_EQ(patches->siteName, "Patches__1");
    EXPECT_EQ(patches->undecoratedSiteName, "Patches");
    // This URL differs from a loaded one only in the case of one letter, and must not be found.
    EXPECT_EQ(FindSiteNameRecord(map, "http://h/Patches"), nullptr);
}

TEST_F(SiteNameMapTest, SubscriptionWritesBothTables) {
    struct Case {
        std::int32_t siteID;
        const char* name;
        const char* url;
        const char* expectedSitesRow;  // ID|Type|Name|IsDeleted|OpsiteUserID|...|Tag|Version
    };
    // Patches takes version 5 from its VERSIONS entry, and the others get 0 for lack of one. The
    // lower-case actionsite still gets Type 1 and is globally readable, and Bare has no path, so
    // its Tag is NULL.
    const Case cases[] = {
        {30, "Patches", "http://h/cgi-bin/gather/patches",
         "30|0|Patches|0|NULL|0|NULL|http://h/cgi-bin/gather/patches|patches|5|NULL\n"},
        {31, "actionsite", "http://h/cgi-bin/gather/actionsite",
         "31|1|actionsite|0|NULL|1|NULL|http://h/cgi-bin/gather/actionsite|actionsite|0|NULL\n"},
        {32, "Bare", "http://h", "32|0|Bare|0|NULL|0|NULL|http://h|NULL|0|NULL\n"},
    };
    Sql("INSERT INTO VERSIONS VALUES ('Patches__0', 5)");
    const auto database = Open();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SubscribeSite(*database, Subscription(row.siteID, row.name, row.url));
        EXPECT_EQ(Sql("SELECT ID, Type, Name, IsDeleted, OpsiteUserID, IsGloballyReadable, "
                      "Description, URL, Tag, Version, SignedData FROM SITES WHERE ID = " +
                      std::to_string(row.siteID)),
                  row.expectedSitesRow);
    }
    // The stored Sitename has gained the suffix __0, and the hex 000102 shows that the group kept
    // all three bytes, the zero byte included.
    EXPECT_EQ(Sql("SELECT SiteID, Sitename, Masthead, SubscriptionMode, SubscribeSMIME, "
                  "UnsubscribeSMIME, encode(SubscriptionGroup, 'hex') FROM SITENAMEMAP "
                  "WHERE SiteID = 30"),
              "30|Patches__0|masthead of Patches|2|subscribe|unsubscribe|000102\n");
}

TEST_F(SiteNameMapTest, SubscriptionOverExistingRowNeedsItsModificationTime) {
    const auto database = Open();
    Sql("INSERT INTO SITENAMEMAP (SiteID, SiteURL, Sitename, UndecoratedSitename, Masthead, "
        "ModificationTime) VALUES (40, 'http://h/x', 'X__0', 'X', 'old', "
        "'2024-03-04 05:06:07.250')");
    SiteSubscription subscription = Subscription(40, "X", "http://h/x");
    // 05:06:08 is later than the stored 05:06:07.250 even in whole seconds, so the times do not
    // match and the write is refused.
    subscription.modificationTime =
        DateTime(Date{4, 3, 2024}, TimeOfDay{5, 6, 8}, ZoneOffset{}).ToMicrosecondsSinceEpoch();
    EXPECT_THROW(SubscribeSite(*database, subscription), NothingReturnedFromQuery);
    // Both tables are read after the throw: the masthead is still the old one, and SITES has
    // received no row.
    EXPECT_EQ(Sql("SELECT Masthead FROM SITENAMEMAP"), "old\n");
    EXPECT_EQ(Sql("SELECT count(*) FROM SITES"), "0\n");

    // 05:06:07 matches because the row's fraction of .250 is dropped before the comparison.
    subscription.modificationTime =
        DateTime(Date{4, 3, 2024}, TimeOfDay{5, 6, 7}, ZoneOffset{}).ToMicrosecondsSinceEpoch();
    SubscribeSite(*database, subscription);
    EXPECT_EQ(Sql("SELECT Masthead FROM SITENAMEMAP"), "masthead of X\n");

    subscription.masthead = "newest";
    subscription.modificationTime = 0;  // whatever the row's time
    SubscribeSite(*database, subscription);
    EXPECT_EQ(Sql("SELECT Masthead FROM SITENAMEMAP"), "newest\n");
}

TEST_F(SiteNameMapTest, UnsubscriptionMarksBothTablesDeleted) {
    const auto database = Open();
    SubscribeSite(*database, Subscription(50, "Gone", "http://h/gone"));
    // The time 0 skips the comparison, so the test need not know what time the subscription gave
    // the row.
    UnsubscribeSite(*database, "http://h/gone", "bye", "last masthead", 0);
    // The subscribe message is emptied, seen as nothing between the first two bars, while the
    // unsubscribe message and the masthead take the new texts.
    EXPECT_EQ(Sql("SELECT IsDeleted, SubscribeSMIME, UnsubscribeSMIME, Masthead FROM SITENAMEMAP"),
              "1||bye|last masthead\n");
    EXPECT_EQ(Sql("SELECT IsDeleted FROM SITES"), "1\n");

    // No row has this URL, so the function throws before it reaches SITES.
    EXPECT_THROW(UnsubscribeSite(*database, "http://h/unknown", "bye", "m", 0),
                 NothingReturnedFromQuery);
}

// The subscription creates the rows that the update then works on. The URL stays the same, so the
// tag is expected to remain upd while the masthead changes.
TEST_F(SiteNameMapTest, UpdateSiteChangesMastheadAndTag) {
    const auto database = Open();
    SubscribeSite(*database, Subscription(60, "Upd", "http://h/upd"));
    UpdateSite(*database, 60, "Upd", "http://h/upd", "new masthead");
    EXPECT_EQ(Sql("SELECT Masthead FROM SITENAMEMAP"), "new masthead\n");
    EXPECT_EQ(Sql("SELECT Tag FROM SITES"), "upd\n");
}

// The name test ignores case and wins over the URL, so ACTIONSITE has a tag even without a path.
// For other names, a URL with no path and one that ends in a bare slash both give an empty tag.
TEST(SiteTagTest, ActionSiteOrTheLastSegment) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"ActionSite", "http://h/whatever", "actionsite"},
        {"ACTIONSITE", "http://h", "actionsite"},
        {"Patches", "http://h/a/b/patches", "patches"},
        {"Patches", "http://h", ""},
        {"Patches", "http://h/", ""},
    };
    for (const auto& [name, url, tag] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(SiteTag(name, url), tag);
    }
}

// PostgreSQL cannot run the DXQ statements; what matters is that they are sent exactly
// and that nothing is written when they fail.
TEST_F(SiteNameMapTest, DXQBackEndSendsItsOwnStatements) {
    const auto database = OpenDXQ();
    // The statement texts are read from the "database" log channel, so the capture has to begin
    // before the calls.
    testing_support::LogCapture log({"database"});
    EXPECT_THROW(SubscribeSite(*database, Subscription(70, "D", "http://h/d")), ODBCException);
    EXPECT_THROW(UnsubscribeSite(*database, "http://h/d", "bye", "m", 0), ODBCException);
    const std::vector<std::string> lines = log.Lines();
    // Compares whole captured lines, channel prefix included, so a single changed blank in a text
    // makes the test fail.
    const auto sent = [&](std::string_view text) {
        return std::find(lines.begin(), lines.end(), "database: " + std::string(text)) !=
               lines.end();
    };
    // Each call stops at its first statement, so the DXQ merge into SITES is not reached and only
    // these two texts are looked for.
    EXPECT_TRUE(sent(kDXQSubscribe));
    EXPECT_TRUE(sent(kDXQUnsubscribe));
    EXPECT_EQ(Sql("SELECT count(*) FROM SITENAMEMAP"), "0\n");
}

}  // namespace
