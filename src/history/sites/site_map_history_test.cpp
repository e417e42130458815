/*
 * Runs the site map holder against a real SQLite file in a scratch directory and checks what it
 * loads, saves, deletes and reports. In many tests one holder creates the tables and saves, then a
 * new holder or plain SQL reads the same file, so the result can't come from memory alone. The
 * fixture lends its database path, URL map and captured log to the holders a test opens. The path
 * reaches a holder through CreateTables, so that call comes before loading or saving. Loading has
 * two steps: first the site rows, then, with a second LoadFromDB, the Mendules of the sites chosen
 * by flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/sites/fr_site_map_holder.h"
#include "history/sites/support_site_test_support.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_error.h"
#include "history/sqlite/sqlite_statement.h"
#include "testing/captured_stream.h"
#include "testing/scratch_directory.h"

namespace {

using sites_testing::kSupportURL;

// An empty hash gives a Mendule without a file. The "10" beside the hash is the same text the
// tests pass to UrlRecord and Find, so a Mendule and a URL record with equal hashes match.
MenduleRecord Mendule(std::uint32_t id, std::string title, std::string fileHash = {}) {
    MenduleRecord mendule;
    mendule.MenduleId = id;
    mendule.Title = std::move(title);
    if (!fileHash.empty()) mendule.Files.emplace_back(fileHash, "10");
    return mendule;
}

// The message must match exactly. An exception of another type isn't caught here and fails the
// test through the framework; a wrong message or a missing exception is non-fatal, so a table of
// cases runs on.
template <typename Error>
void ExpectFailure(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "nothing thrown";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
}

// The framework builds a new fixture for each test, so no test sees another's database, URL map or
// log text.
class SiteMapHistoryTest : public ::testing::Test {
protected:
    // A new holder on the history, as the next run makes it: tables created, sites loaded.
    std::unique_ptr<FRSiteMapHolder> Open(const std::string& supportURL = kSupportURL) {
        auto holder = std::make_unique<FRSiteMapHolder>(supportURL, urls_, log_);
        holder->CreateTables(path_, Verbosity::Quiet);
        // Reads site rows only. A test that needs stored Mendules calls LoadFromDB again with
        // HistoryLoad::Contents, often after setting flags on the loaded sites.
        holder->LoadFromDB(HistoryLoad::SitesOnly, LoadAnnouncement::Off, Verbosity::Quiet,
                           ContentSites::Flagged);
        return holder;
    }

    void Execute(const std::string& text) {
        // A connection of its own, closed on return, so the change is committed and visible to the
        // holder's connection afterwards.
        SQLiteConnection connection = OpenSQLiteReadWrite(path_.c_str());
        ExecuteSQLite(connection.Get(), text.c_str());
    }

    // Column 0 of every row, NULL as "NULL" (queries join their columns with "|").
    std::vector<std::string> Query(const char* text) {
        // Reading through a separate connection shows only what the holder has committed, not what
        // is pending inside a transaction of its own.
        SQLiteConnection connection = OpenSQLiteReadWrite(path_.c_str());
        SQLiteStatement select = PrepareSQLite(connection.Get(), text);
        std::vector<std::string> rows;
        while (select.Step() == SQLiteStatement::Row) {
            // In SQL, joining with "||" gives NULL as soon as one part is NULL, so a whole joined
            // row turns into "NULL" unless the query wraps the column in ifnull.
            rows.emplace_back(ReadNullableTextColumn(select, 0).value_or("NULL"));
        }
        return rows;
    }

    // Declaration order matters from here on: path_ is built from folder_, and log_ from console_,
    // so each must follow the member it uses.
    testing_support::ScratchDirectory folder_;
    std::string path_ = folder_.Join("Ferrio.db");
    // Outlives the holders of a test and keeps its records between them. A test that wants to see
    // records come from the database must clear it first.
    FRUrlMapManager urls_;
    testing_support::CapturedStream console_;
    // Both streams of the logger go to one capture, so a notice is seen whichever of the two it is
    // written to.
    ToolLogger log_{console_.Get(), console_.Get()};
};

TEST_F(SiteMapHistoryTest, CreateTablesMakesTheSitesTableItsIndexAndTheContentTables) {
    Open();
    // SQLite keeps the text of a create statement as it was given, so this comparison fixes the
    // spacing and tabs too. Descending type order puts "table" before "index".
    EXPECT_EQ(Query("select sql from sqlite_master where name in ('SITES', 'ix_siteid') "
                    "order by type desc"),
              (std::vector<std::string>{
                  "CREATE TABLE SITES ( \tURL\t\t\tTEXT NOT NULL PRIMARY KEY, \tSITEID\t\tINTEGER "
                  "NOT NULL, \tSiteName\tTEXT, \tVersion\t\tINTEGER, \tGatherDate\tTEXT,  "
                  "WebUISite   INTEGER,  OtherSite   INTEGER NOT NULL DEFAULT 0 )",
                  "CREATE UNIQUE INDEX ix_siteid on SITES ( SITEID )"}));
    EXPECT_EQ(Query("select count(*) from sqlite_master where name in ('MENDULES', 'URLS', "
                    "'MENDULEURLS')"),
              std::vector<std::string>{"3"});
}

TEST_F(SiteMapHistoryTest, FirstSitesOfAFreshHistoryAreSaved) {
    auto holder = Open();
    EXPECT_FALSE(holder->IsInitialised());
    // The support site is put in the map by the holder itself, and that alone doesn't count as a
    // change to save.
    EXPECT_FALSE(holder->IsModified());
    ASSERT_TRUE(holder->AddSite("http://site.test/a", "Site A", "N", SiteKind::Plain));
    EXPECT_TRUE(holder->IsModified());
    holder->SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);
    EXPECT_FALSE(holder->IsModified());
    // Ends the first holder before the next one opens, so what follows can only come from the
    // file.
    holder.reset();

    auto next = Open();
    EXPECT_TRUE(next->IsInitialised());
    EXPECT_FALSE(next->IsModified());
    ASSERT_EQ(next->GetSites().size(), 2u);
    EXPECT_EQ(next->GetSites().at(kSupportURL).siteId, 1u);
    const SiteRecord& site = next->GetSites().at("http://site.test/a");
    // The support site holds number 1 even in a fresh history, so the first added site gets 2.
    EXPECT_EQ(site.siteId, 2u);
    EXPECT_EQ(site.siteName, "Site A");
    EXPECT_EQ(site.flag, "N");
    EXPECT_EQ(next->GetHighestSiteId(), 2u);
}

// SITES has no flag column, so whatever flag a site had when saved, it loads as "N" and the caller
// has to set the flag again.
TEST_F(SiteMapHistoryTest, LoadTakesEveryRowWithFlagNAndChecksItsNumbers) {
    enum class Failure { None, OutOfRange };
    struct Expected {
        std::string url;
        std::uint32_t siteId;
        std::string name;
        std::int32_t version;
        std::optional<TimeInterval> gatherDate;
        bool webUISite;
        bool otherSite;
    };
    struct Case {
        const char* name;
        std::string rows;
        Failure failure;
        std::string message;
        // The failing cases leave this and the highest number at their defaults, because the loop
        // goes on to the next case before it reads them.
        std::vector<Expected> sites = {};
        std::uint32_t highestSiteId = 0;
    };
    const std::string support = kSupportURL;
    // Row values follow the column order: URL, number, name, version, gather date, web UI mark,
    // other-site mark. A stored 0 means no number: with 0 and 5 stored, the first site gets 6,
    // even though its row is inserted before the 5. Dates are stored in seconds and held in
    // microseconds, so '1500' becomes 1,500,000,000. A nonzero mark, even 2 or -1, is true and
    // NULL is false. The limits are tested one step beyond: 4294967296 for a number, 2147483648
    // for a version.
    const Case cases[] = {
        {"the support site's row keeps its number 1",
         "('" + support + "', 7, 'Old name', 3, NULL, 0, 0)",
         Failure::None,
         "",
         {{support, 1, "Old name", 3, std::nullopt, false, false}},
         7},
        {"a row without a number takes one above every stored number",
         "('http://a.test/', 0, 'A', 1, NULL, 0, 0), ('http://b.test/', 5, 'B', 1, NULL, 0, 0)",
         Failure::None,
         "",
         {{"http://a.test/", 6, "A", 1, std::nullopt, false, false},
          {"http://b.test/", 5, "B", 1, std::nullopt, false, false}},
         6},
        {"NULL columns and marks",
         "('http://c.test/', 2, NULL, NULL, NULL, NULL, 0), "
         "('http://d.test/', 3, 'D', 2147483647, '1500', 2, 1), "
         "('http://e.test/', 4294967295, 'E', -2147483648, 0, -1, 0)",
         Failure::None,
         "",
         {{"http://c.test/", 2, "", 0, std::nullopt, false, false},
          {"http://d.test/", 3, "D", 2147483647, 1'500'000'000, true, true},
          {"http://e.test/", 4294967295u, "E", -2147483647 - 1, 0, true, false}},
         4294967295u},
        {"a number above 32 bits", "('http://a.test/', 4294967296, 'A', 1, NULL, 0, 0)",
         Failure::OutOfRange, "SQLite integer value out of range"},
        {"a negative number", "('http://a.test/', -1, 'A', 1, NULL, 0, 0)", Failure::OutOfRange,
         "SQLite integer value out of range"},
        {"a version above 31 bits", "('http://a.test/', 2, 'A', 2147483648, NULL, 0, 0)",
         Failure::OutOfRange, "SQLite integer value out of range"},
        {"a mark above 31 bits", "('http://a.test/', 2, 'A', 1, NULL, 4294967296, 0)",
         Failure::OutOfRange, "SQLite integer value out of range"},
        {"the support site's number under its former address",
         "('http://x.test/', 1, 'X', 1, NULL, 0, 0)",
         Failure::None,
         "",
         {{support, 1, "X", 1, std::nullopt, false, false}},
         1},
        {"the support site's number under its former address, and its new address in use",
         "('http://x.test/', 1, 'X', 1, NULL, 0, 0), ('" + support + "', 7, 'Y', 2, NULL, 1, 1)",
         Failure::None,
         "",
         {{support, 1, "X", 1, std::nullopt, false, false}},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty table, since several of them insert the same addresses and URL
        // is the primary key.
        std::filesystem::remove(path_);
        // Used just for its tables: the returned holder is destroyed at once. Nothing is saved, so
        // no support site row stands in the way of the cases that insert one.
        Open();
        Execute("insert into SITES values " + c.rows);
        // Built by hand instead of through Open, so that the load can run alone inside
        // ExpectFailure and an exception from the set-up isn't taken for the expected one.
        auto holder = std::make_unique<FRSiteMapHolder>(kSupportURL, urls_, log_);
        holder->CreateTables(path_, Verbosity::Quiet);
        const auto load = [&] {
            holder->LoadFromDB(HistoryLoad::SitesOnly, LoadAnnouncement::Off, Verbosity::Quiet,
                               ContentSites::Flagged);
        };
        if (c.failure == Failure::OutOfRange) {
            ExpectFailure<std::out_of_range>(load, c.message);
            continue;
        }
        load();
        EXPECT_TRUE(holder->IsInitialised());
        // Counts the stored numbers as well as the assigned ones: the support site stored as 7
        // loads as number 1, yet the highest stays 7.
        EXPECT_EQ(holder->GetHighestSiteId(), c.highestSiteId);
        // In the last case two rows claim site 1. The row numbered 1 wins with its name "X" and
        // version 1, takes the new address, and the row "Y" stored there is dropped.
        for (const Expected& e : c.sites) {
            SCOPED_TRACE(e.url);
            const SiteRecord& site = holder->GetSites().at(e.url);
            EXPECT_EQ(site.siteId, e.siteId);
            EXPECT_EQ(site.siteName, e.name);
            EXPECT_EQ(site.flag, "N");
            EXPECT_EQ(site.version, e.version);
            EXPECT_EQ(site.gatherDate, e.gatherDate);
            EXPECT_EQ(site.webUISite, e.webUISite);
            EXPECT_EQ(site.otherSite, e.otherSite);
        }
    }
}

// Site 1 is the support site whatever its address: a history made under one address goes
// on under the next, its row moved to the new address and the move announced once.
TEST_F(SiteMapHistoryTest, AChangedSupportSiteAddressMovesSiteOneWithItsMendules) {
    const std::string oldURL = "http://old-vendor.test/cgi-bin/cvgather/cvnsupport";
    {
        auto holder = Open(oldURL);
        SiteRecord& support = holder->GetSites().at(oldURL);
        // A version above 0 makes the site count as gathered; at 0 the contents load further down
        // would skip its Mendules.
        support.version = 5;
        support.mendules = {Mendule(101, "Kept")};
        // Without this mark the save writes the site's row but leaves its Mendules out.
        support.contentsChanged = true;
        holder->SaveToDB(HistorySave::WithContents, Verbosity::Quiet);
    }
    const std::string notice = "Support site address changed from " + oldURL + " to " +
                               kSupportURL +
                               "; the history keeps the site under the new address.\n";
    // The first pass expects the notice and the second expects silence. No SaveToDB runs in
    // between, so loading itself must have stored the new address.
    for (const std::string& expectedNotice : {notice, std::string()}) {
        SCOPED_TRACE(expectedNotice.empty() ? "opened again" : "opened under the new address");
        // The capture keeps growing during the test, so only the text added after this point
        // belongs to the current pass.
        const std::size_t before = console_.Text().size();
        auto holder = Open();
        // The site has just loaded with flag "N", which isn't a content flag, so ContentSites::All
        // is needed to get its Mendules.
        holder->LoadFromDB(HistoryLoad::Contents, LoadAnnouncement::Off, Verbosity::Quiet,
                           ContentSites::All);
        EXPECT_EQ(console_.Text().substr(before), expectedNotice);
        ASSERT_EQ(holder->GetSites().size(), 1u);
        const SiteRecord& support = holder->GetSites().at(kSupportURL);
        EXPECT_EQ(support.siteId, 1u);
        EXPECT_EQ(support.version, 5);
        ASSERT_EQ(support.mendules.size(), 1u);
        EXPECT_EQ(support.mendules.front().Title, "Kept");
        EXPECT_EQ(Query("select URL || '|' || SITEID from SITES"),
                  std::vector<std::string>{std::string(kSupportURL) + "|1"});
        // Mendule rows refer to the site by number, not by address, so they stay attached when the
        // address changes.
        EXPECT_EQ(Query("select SiteId || '|' || Title from MENDULES"),
                  std::vector<std::string>{"1|Kept"});
    }
}

TEST_F(SiteMapHistoryTest, SaveStoresWholeSecondsAndEveryColumn) {
    auto holder = Open();
    // 1,500,000,999 microseconds are 1500 whole seconds and 999 left over; the remainder is lost
    // in the save. The reference stays valid while more sites are added, because a std::map
    // doesn't move its elements.
    SiteRecord& dated = holder->AddOrUpdateSite("http://a.test/", "A", "G", 4, 1'500'000'999, 0);
    dated.webUISite = true;
    holder->AddOrUpdateSite("http://b.test/", "B", "A", 0, std::nullopt, 0).otherSite = true;
    holder->SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);

    // The typeof column tells a real NULL from the text "NULL" that ifnull puts in, and shows that
    // the date is stored as text.
    EXPECT_EQ(Query("select URL || '|' || SITEID || '|' || SiteName || '|' || Version || '|' || "
                    "ifnull(GatherDate, 'NULL') || '|' || typeof(GatherDate) || '|' || WebUISite "
                    "|| '|' || OtherSite from SITES order by URL"),
              (std::vector<std::string>{
                  "http://a.test/|2|A|4|1500|text|1|0", "http://b.test/|3|B|0|NULL|null|0|1",
                  std::string(kSupportURL) + "|1|CVN Support|0|NULL|null|0|0"}));
    // The date comes back without the 999 microseconds, so a saved and reloaded date can be
    // slightly earlier than the one in memory.
    EXPECT_EQ(Open()->GetSites().at("http://a.test/").gatherDate, 1'500'000'000);
}

// Site rows and Mendules follow different rules: rows are written again for all sites, Mendules
// only for a site whose contentsChanged is set.
TEST_F(SiteMapHistoryTest, SavingRewritesEverySiteRowButOnlyTheReloadedSitesMendules) {
    {
        auto holder = Open();
        for (const char* url : {"http://a.test/", "http://b.test/"}) {
            SiteRecord& site = holder->AddOrUpdateSite(url, url, "A", 1, std::nullopt, 0);
            site.mendules = {Mendule(1, std::string("old ") + url)};
            site.contentsChanged = true;
        }
        holder->SaveToDB(HistorySave::WithContents, Verbosity::Quiet);
    }
    auto holder = Open();
    holder->LoadFromDB(HistoryLoad::Contents, LoadAnnouncement::Off, Verbosity::Quiet,
                       ContentSites::All);
    SiteRecord& reloaded = holder->GetSites().at("http://a.test/");
    reloaded.mendules = {Mendule(2, "new a")};
    reloaded.contentsChanged = true;
    SiteRecord& untouched = holder->GetSites().at("http://b.test/");
    // Emptied without setting contentsChanged, so the stored Mendules must survive, while the new
    // name, part of the site row, must be saved.
    untouched.mendules.clear();
    untouched.siteName = "renamed";
    EXPECT_TRUE(holder->IsModified());
    holder->SaveToDB(HistorySave::WithContents, Verbosity::Quiet);

    // A successful save clears the mark, so the next one doesn't write these Mendules again.
    EXPECT_FALSE(reloaded.contentsChanged);
    // The sites have numbers 2 and 3. Site 2 has lost its old Mendule 1 and has only the new one;
    // site 3 still has its old one.
    EXPECT_EQ(Query("select SiteId || '|' || MenduleId || '|' || Title from MENDULES order by "
                    "SiteId"),
              (std::vector<std::string>{"2|2|new a", "3|1|old http://b.test/"}));
    EXPECT_EQ(Query("select SiteName from SITES where URL = 'http://b.test/'"),
              std::vector<std::string>{"renamed"});
}

TEST_F(SiteMapHistoryTest, DeletedSiteLosesItsRowAndMendulesButStaysInTheMap) {
    auto holder = Open();
    for (const char* url : {"http://a.test/", "http://b.test/"}) {
        SiteRecord& site = holder->AddOrUpdateSite(url, url, "A", 1, std::nullopt, 0);
        site.mendules = {Mendule(1, url)};
        site.contentsChanged = true;
    }
    holder->SaveToDB(HistorySave::WithContents, Verbosity::Quiet);
    holder->GetSites().at("http://a.test/").deleted = true;
    // Even a SitesOnly save removes the Mendules of a deleted site; otherwise rows would remain
    // for a site number that no longer exists.
    holder->SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);

    EXPECT_EQ(Query("select URL from SITES order by URL"),
              (std::vector<std::string>{"http://b.test/", kSupportURL}));
    EXPECT_EQ(Query("select SiteId from MENDULES"), std::vector<std::string>{"3"});
    // The record and its mark stay in memory after the save, so code that walks the map still
    // meets deleted sites and must check the mark.
    EXPECT_TRUE(holder->GetSites().at("http://a.test/").deleted);
}

// A save is all or nothing: when one part fails, neither the database nor the marks in memory may
// show a partial result.
TEST_F(SiteMapHistoryTest, FailedSaveLeavesTheHistoryAndItsMarksAsTheyWere) {
    auto holder = Open();
    holder->AddOrUpdateSite("http://a.test/", "A", "A", 1, std::nullopt, 0);
    holder->SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);

    SiteRecord& site = holder->AddOrUpdateSite("http://b.test/", "B", "A", 1, std::nullopt, 0);
    site.mendules = {Mendule(1, "b")};
    site.contentsChanged = true;
    // Lets the site row of b.test be writable while its Mendules are not, so the save has to fail.
    Execute("drop table MENDULES");
    EXPECT_THROW(holder->SaveToDB(HistorySave::WithContents, Verbosity::Quiet), SQLite::Error);

    // The marks must survive the failure, or a later save would take the site for stored and leave
    // its Mendules out.
    EXPECT_TRUE(site.contentsChanged);
    EXPECT_TRUE(holder->IsModified());
    // The missing b.test shows that its row was not kept without its Mendules.
    EXPECT_EQ(Query("select URL from SITES order by URL"),
              (std::vector<std::string>{"http://a.test/", kSupportURL}));
    // The holder's connection holds no lock: another writer gets in at once.
    Execute("begin exclusive transaction; delete from SITES; end transaction");
}

TEST_F(SiteMapHistoryTest, ContentsLoadReadsOnlyGatheredSitesOfTheChosenFlags) {
    {
        auto holder = Open();
        struct Stored {
            const char* url;
            std::int32_t version;
        };
        // Version 0 stands for a site never gathered. It gets a Mendule like the others, so that
        // its absence after loading is the work of the version check.
        for (const Stored& s : {Stored{"http://a.test/", 2}, Stored{"http://g.test/", 2},
                                Stored{"http://never.test/", 0}}) {
            SiteRecord& site =
                holder->AddOrUpdateSite(s.url, s.url, "N", s.version, std::nullopt, 0);
            MenduleRecord mendule = Mendule(1, s.url, "h");
            mendule.Source = "Vendor";
            site.mendules = {mendule};
            site.contentsChanged = true;
        }
        // The three Mendules share the hash "h" with this one record, so loading one site or two
        // must bring back exactly one URL record.
        urls_.Store(DownloadKind::Automatic,
                    UrlRecord("http://files.test/h", "10", "sha1", "h", RecordChange::Dirty,
                              NullOr<TimeInterval>(), DownloadState::NotDownloaded));
        holder->SaveToDB(HistorySave::WithContents, Verbosity::Quiet);
    }
    struct Case {
        const char* name;
        ContentSites sites;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"content flags", ContentSites::Flagged, {"http://a.test/"}},
        {"all sites", ContentSites::All, {"http://a.test/", "http://g.test/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map still holds the record stored above; without clearing it the size check at the
        // end would pass even if nothing were loaded.
        urls_.Automatic().clear();
        auto holder = Open();
        // Flags aren't stored, so they are set between the two loads. "A" is a content flag and
        // "G" is not, which separates the two cases; never.test has "A" and still stays out of
        // both because of its version.
        holder->GetSites().at("http://a.test/").flag = "A";
        holder->GetSites().at("http://g.test/").flag = "G";
        holder->GetSites().at("http://never.test/").flag = "A";
        holder->LoadFromDB(HistoryLoad::Contents, LoadAnnouncement::Off, Verbosity::Quiet, c.sites);
        std::vector<std::string> loaded;
        // The map is ordered by URL, so a.test comes before g.test and the lists can be compared
        // directly.
        for (const auto& [url, site] : holder->GetSites()) {
            if (site.mendules.empty()) continue;
            loaded.push_back(url);
            // The filter values aren't set by the test itself, so the load must collect them from
            // the Mendules.
            EXPECT_EQ(site.filterValues.Sources(), std::vector<std::string>{"Vendor"});
        }
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(urls_.Automatic().size(), 1u);
    }
}

TEST_F(SiteMapHistoryTest, MarkUsedUrlCountsOnlyGatheredSitesThatStay) {
    auto holder = Open();
    struct Site {
        const char* url;
        std::int32_t version;
        bool deleted;
        const char* hash;
    };
    // One site that counts, one never gathered and one deleted, each with its own hash, so a mark
    // shows which site it came from.
    for (const Site& s :
         {Site{"http://a.test/", 1, false, "a"}, Site{"http://v.test/", 0, false, "v"},
          Site{"http://d.test/", 1, true, "d"}}) {
        SiteRecord& site = holder->AddOrUpdateSite(s.url, s.url, "A", s.version, std::nullopt, 0);
        site.deleted = s.deleted;
        // Two Mendules with the same file: the result counts uses, not distinct URLs, so a.test
        // alone gives 2.
        site.mendules = {Mendule(1, s.url, s.hash), Mendule(2, s.url, s.hash)};
        urls_.Store(
            DownloadKind::Automatic,
            UrlRecord(std::string("http://files.test/") + s.hash, "10", "sha1", s.hash,
                      RecordChange::Clean, NullOr<TimeInterval>(), DownloadState::NotDownloaded));
    }
    // Starts with no record marked, so the marks checked below come from the following call.
    urls_.ClearUsedMarks();
    EXPECT_EQ(holder->MarkUsedUrl(Verbosity::Verbose), 2);
    EXPECT_TRUE(urls_.Find("10", "a")->second.Used);
    EXPECT_FALSE(urls_.Find("10", "v")->second.Used);
    EXPECT_FALSE(urls_.Find("10", "d")->second.Used);
}

TEST_F(SiteMapHistoryTest, ResetHistoryEmptiesTheTablesAndKeepsOnlyTheSupportSite) {
    auto holder = Open();
    SiteRecord& site = holder->AddOrUpdateSite("http://a.test/", "A", "A", 1, std::nullopt, 0);
    site.mendules = {Mendule(1, "a", "h")};
    site.contentsChanged = true;
    urls_.Store(DownloadKind::Automatic,
                UrlRecord("http://files.test/h", "10", "sha1", "h", RecordChange::Dirty,
                          NullOr<TimeInterval>(), DownloadState::NotDownloaded));
    holder->SaveToDB(HistorySave::WithContents, Verbosity::Quiet);
    // Makes sure there is a URL row to remove, so the zero count after the reset proves something.
    ASSERT_EQ(Query("select count(*) from URLS"), std::vector<std::string>{"1"});
    MenduleFilter filter;
    filter.SetIncludeCorrupt();
    // Gives the reset an active filter to drop, which the last check of the test looks for.
    holder->SetFilter(&filter);

    holder->ResetHistory();
    // The tables are emptied, not dropped: the queries need them to exist. SITES is empty too, so
    // the support site remains only in memory until the next save.
    for (const char* table : {"SITES", "MENDULES", "MENDULEURLS", "URLS"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Query((std::string("select count(*) from ") + table).c_str()),
                  std::vector<std::string>{"0"});
    }
    ASSERT_EQ(holder->GetSites().size(), 1u);
    EXPECT_EQ(holder->GetSites().at(kSupportURL).siteId, 1u);
    // Back from 2, the number of a.test, so numbering starts afresh after a reset.
    EXPECT_EQ(holder->GetHighestSiteId(), 1u);
    EXPECT_FALSE(holder->Filter().IsActive());
}

TEST_F(SiteMapHistoryTest, IsModifiedSeesEveryChangeTheNextSaveWrites) {
    struct Case {
        const char* name;
        bool storedSites;
        std::function<void(FRSiteMapHolder&, FRUrlMapManager&)> change;
        bool expected;
    };
    const auto nothing = [](FRSiteMapHolder&, FRUrlMapManager&) {};
    // The cases pair a fresh or a stored history with one change each, so every source of a change
    // is shown to be enough by itself. The two cases without a change guard against a holder that
    // always reports one.
    const Case cases[] = {
        {"fresh history, nothing changed", false, nothing, false},
        {"fresh history, a site added", false,
         [](FRSiteMapHolder& h, FRUrlMapManager&) {
             (void)h.AddSite("http://n.test/", "n", "N", SiteKind::WebUI);
         },
         true},
        {"fresh history, the support site gathered", false,
         [](FRSiteMapHolder& h, FRUrlMapManager&) {
             h.GetSites().at(kSupportURL).contentsChanged = true;
         },
         true},
        {"stored sites, nothing changed", true, nothing, false},
        {"stored sites, a source's change", true,
         [](FRSiteMapHolder& h, FRUrlMapManager&) { h.MarkModified(); }, true},
        {"stored sites, a site's new Mendules", true,
         [](FRSiteMapHolder& h, FRUrlMapManager&) {
             h.GetSites().at("http://a.test/").contentsChanged = true;
         },
         true},
        {"stored sites, the URL map changed", true,
         [](FRSiteMapHolder&, FRUrlMapManager& u) { u.SetModified(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path_);
        // A map for each case: the last change marks the map itself, and a shared one could carry
        // that mark over to another case.
        FRUrlMapManager urls;
        if (c.storedSites) {
            FRSiteMapHolder writer(kSupportURL, urls);
            writer.CreateTables(path_, Verbosity::Quiet);
            (void)writer.AddSite("http://a.test/", "a", "N", SiteKind::Plain);
            // Stores the support site and a.test, so the holder below starts from saved rows and
            // not from a fresh history.
            writer.SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);
        }
        FRSiteMapHolder holder(kSupportURL, urls);
        holder.CreateTables(path_, Verbosity::Quiet);
        holder.LoadFromDB(HistoryLoad::SitesOnly, LoadAnnouncement::Off, Verbosity::Quiet,
                          ContentSites::Flagged);
        // The URL map is changed from outside after the holder was built, so the holder must refer
        // to the caller's map and not to a copy.
        c.change(holder, urls);
        EXPECT_EQ(holder.IsModified(), c.expected);
    }
}

}  // namespace
