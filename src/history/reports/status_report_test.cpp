/*
 * Compares the printed report with exact texts for an uninitialised holder, a mix of gathered and
 * ungathered sites, and changing versions. Whether the holder is initialised depends on its
 * history tables, so the tests use a database: one loads from empty tables, and the others store
 * their sites first through StoreSites. The support site belongs to the holder from the start and
 * therefore appears in the counts.
 */
#include "history/reports/status_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"
#include "history/sites/support_site_test_support.h"

namespace {

using namespace filechecks_testing;

using sites_testing::kSupportURL;
// 2024-03-01 10:20:30 UTC.
constexpr TimeInterval kGatherDate = 1'709'288'430'000'000;

class StatusReportTest : public FileChecksTest {
protected:
    // The holder is initialised the way a run finds it: its sites stored in the history.
    void StoreSites() {
        // The tables must exist before the sites can be saved into them.
        holder_.CreateTables(databaseFolder_.Join("Ferrio.db"), Verbosity::Quiet);
        holder_.SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);
    }

    FRSiteMapHolder holder_{kSupportURL, urls_};
};

TEST_F(StatusReportTest, AHistoryWithoutSiteRowsPrintsOnlyThatTheManagerIsNotInitialised) {
    // The tables are created but nothing is saved, so the load finds no site rows.
    holder_.CreateTables(databaseFolder_.Join("Ferrio.db"), Verbosity::Quiet);
    holder_.LoadFromDB(HistoryLoad::SitesOnly, LoadAnnouncement::Off, Verbosity::Quiet,
                       ContentSites::Flagged);
    // Stops the test here if the holder is initialised after all, since the expected text would
    // then mean nothing.
    ASSERT_FALSE(holder_.IsInitialised());
    // A gathered site is added after the load, so the single line comes from the initialisation
    // test and not from an empty list.
    holder_.AddOrUpdateSite("https://a.test/patches", "Patches", "A", 3, kGatherDate, 2);

    PrintStatus(holder_, urls_, log_);

    EXPECT_EQ(console_.Text(), "Site Manager Not Initialized.\n");
}

TEST_F(StatusReportTest, PrintsEachGatheredSiteWithItsCountsThenTheTotals) {
    AddUrl(DownloadKind::Automatic, "http://h/new", "2", "sha256", kSha256B);
    AddUrl(DownloadKind::Automatic, "http://h/done", "3", "sha1", kSha1B,
           DownloadState::Downloaded);
    // No Mendule names this file, but it is still part of the total of 3 unique files; the manual
    // record below is not.
    AddUrl(DownloadKind::Automatic, "http://h/unused", "4", "sha1", kSha1A);
    AddUrl(DownloadKind::Manual, "http://h/M/manual", "5", "sha256", kSha256A);

    SiteRecord& patches = holder_.AddOrUpdateSite("https://a.test/patches", "Enterprise Patches",
                                                  "A", 12, kGatherDate, 2);
    // The Mendules name 2 + 1 = 3 files with 2 distinct keys. The one with id "3" is marked
    // downloaded, which gives 1 cached, and there is 1 manual file.
    patches.mendules = {Mendule("M", {{kSha256B, "2"}, {kSha1B, "3"}}, {{kSha256A, "5"}}),
                        Mendule("M", {{kSha256B, "2"}})};
    // Gathered sites are reported whatever their flag.
    holder_.AddOrUpdateSite("https://b.test/tools", "Tools", "N", 1, 0, 3);
    // Its Mendule adds to no count, because a site with version 0 gets no block. Together with the
    // support site it makes the 2 sites not gathered.
    holder_.AddOrUpdateSite("https://c.test/new", "New", "A", 0, std::nullopt, 4)
        .mendules.push_back(Mendule("M", {{kSha256B, "2"}}));
    StoreSites();

    PrintStatus(holder_, urls_, log_);

    EXPECT_EQ(console_.Text(),
              "Site [Enterprise Patches]\n"
              "  Version: 12, Last Gathered: Fri, 01 Mar 2024 10:20:30 +0000\n"
              "  2 mendules, 3 files (2 unique, 1 cached), 1 files to download manually.\n"
              "Site [Tools]\n"
              "  Version: 1, Last Gathered: Thu, 01 Jan 1970 00:00:00 +0000\n"
              "  0 mendules, 0 files (0 unique, 0 cached), 0 files to download manually.\n"
              "TOTAL: 2 sites 3 unique files.\n"
              "2 sites not gathered.\n");
}

// Moves the support site and one other site between gathered and not gathered, and checks that the
// closing line disappears when no site is left over.
TEST_F(StatusReportTest, SitesNeverGatheredAreCountedAfterTheTotal) {
    struct Case {
        const char* name;
        std::int32_t supportVersion;
        std::int32_t siteVersion;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"only the support site never gathered", 0, 4,
         "Site [Tools]\n"
         "  Version: 4, Last Gathered: Fri, 01 Mar 2024 10:20:30 +0000\n"
         "  0 mendules, 0 files (0 unique, 0 cached), 0 files to download manually.\n"
         "TOTAL: 1 sites 0 unique files.\n"
         "1 sites not gathered.\n"},
        {"a negative version is not gathered", 0, -1,
         "TOTAL: 0 sites 0 unique files.\n"
         "2 sites not gathered.\n"},
        {"every site gathered", 7, 4,
         "Site [Tools]\n"
         "  Version: 4, Last Gathered: Fri, 01 Mar 2024 10:20:30 +0000\n"
         "  0 mendules, 0 files (0 unique, 0 cached), 0 files to download manually.\n"
         "Site [CVN Support]\n"
         "  Version: 7, Last Gathered: Fri, 01 Mar 2024 10:20:30 +0000\n"
         "  0 mendules, 0 files (0 unique, 0 cached), 0 files to download manually.\n"
         "TOTAL: 2 sites 0 unique files.\n"},
    };
    // The URL map stays empty in this test, so every total shows 0 unique files.
    holder_.AddOrUpdateSite("https://b.test/tools", "Tools", "A", 1, kGatherDate, 2);
    StoreSites();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        holder_.GetSites().at(kSupportURL).version = row.supportVersion;
        // The support site has a gather date in every row, so the first two rows also show that
        // the version alone decides whether a site counts as gathered.
        holder_.GetSites().at(kSupportURL).gatherDate = kGatherDate;
        holder_.GetSites().at("https://b.test/tools").version = row.siteVersion;
        // The console keeps the text of earlier rows, so each row compares only what was added
        // after this point.
        const std::size_t before = console_.Text().size();

        PrintStatus(holder_, urls_, log_);

        EXPECT_EQ(console_.Text().substr(before), row.expected);
    }
}

}  // namespace
