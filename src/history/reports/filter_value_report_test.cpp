/*
 * Writes the filter-value list into a scratch folder and compares the file byte for byte. The
 * fixture's sites cover both reasons for leaving a site out and the ways a value text is split and
 * sorted. The later tests reuse them to check how an earlier file is replaced, what remains after
 * a failed write, and which error a missing folder gives.
 */
#include "history/reports/filter_value_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "history/sites/support_site_test_support.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

using sites_testing::kSupportURL;

class FilterValueReportTest : public ::testing::Test {
protected:
    FilterValueReportTest() {
        // Map order is URL order: a, b, c, d, then the support site, never gathered.
        SiteRecord& patches =
            holder_.AddOrUpdateSite("https://a.test/patches", "Enterprise Patches", "A", 12, 1, 2);
        patches.filterValues.AddSources("Vendor");
        // Severities are split at blanks and come out sorted, so Critical is written before
        // Important.
        patches.filterValues.AddSeverities("Important Critical");
        // Categories are split at blanks as well as semicolons, which makes three values of this
        // text.
        patches.filterValues.AddCategories("Security Update; Hotfix");
        // Products are split at the comma but not at blanks, so "Office Suite" stays one value.
        patches.filterValues.AddProducts("Office Suite, Office");
        // Sorting goes by character code: the lower-case entry comes last although its year is the
        // earliest.
        patches.filterValues.AddCveIds("CVE-2024-0002 CVE-2024-0001 cve-2023-9999");

        // Flagged "N": left out although gathered.
        holder_.AddOrUpdateSite("https://b.test/ignored", "Ignored", "N", 4, 1, 3)
            .filterValues.AddSources("Hidden");
        // Never gathered: left out whatever its flag.
        holder_.AddOrUpdateSite("https://c.test/new", "New", "A", 0, std::nullopt, 4)
            .filterValues.AddSources("Unseen");

        // Flag "G" does not keep a site out of this list, unlike in the file checks.
        SiteRecord& tools =
            holder_.AddOrUpdateSite("https://d.test/tools", "Tools & More", "G", 1, 1, 5);
        // The bar separates source ids, and they sort as text, so T-10 comes before T-2.
        tools.filterValues.AddSourceIds("T-2|T-10");
        // The list has no section for product families, so this value must not appear in the
        // output.
        tools.filterValues.AddProductFamily("Never written");
    }

    FRSiteMapHolder holder_{kSupportURL};
    testing_support::ScratchDirectory folder_;
};

// A section without values is written with an <<empty>> line rather than dropped, and the
// ampersand in the site name is written as it is.
TEST_F(FilterValueReportTest, WritesTheBlocksOfGatheredSitesNotFlaggedN) {
    const std::string path = folder_.Join("filters.txt");
    PrintFilterValues(holder_, FileLocation(path));

    EXPECT_EQ(testing_support::ReadBytes(path),
              "Site: Enterprise Patches\r\n"
              "Source-----------\r\n"
              "   Vendor\r\n"
              "Category---------\r\n"
              "   Hotfix\r\n"
              "   Security\r\n"
              "   Update\r\n"
              "Severity---------\r\n"
              "   Critical\r\n"
              "   Important\r\n"
              "Product----------\r\n"
              "   Office\r\n"
              "   Office Suite\r\n"
              "SourceId---------\r\n"
              "   <<empty>>\r\n"
              "CVE--------------\r\n"
              "   CVE-2024-0001\r\n"
              "   CVE-2024-0002\r\n"
              "   cve-2023-9999\r\n"
              "\r\n"
              "Site: Tools & More\r\n"
              "Source-----------\r\n"
              "   <<empty>>\r\n"
              "Category---------\r\n"
              "   <<empty>>\r\n"
              "Severity---------\r\n"
              "   <<empty>>\r\n"
              "Product----------\r\n"
              "   <<empty>>\r\n"
              "SourceId---------\r\n"
              "   T-10\r\n"
              "   T-2\r\n"
              "CVE--------------\r\n"
              "   <<empty>>\r\n"
              "\r\n");
}

TEST_F(FilterValueReportTest, ReplacesAnEarlierLongerList) {
    const std::string path = folder_.Join("filters.txt");
    // The old content is longer than the new, so writing over it in place would leave some of the
    // x characters behind.
    testing_support::WriteBytes(path, std::string(4096, 'x'));
    // One site is now ruled out by its flag and the other by its version, so no block is left to
    // write.
    holder_.GetSites().at("https://a.test/patches").flag = "N";
    holder_.GetSites().at("https://d.test/tools").version = 0;

    PrintFilterValues(holder_, FileLocation(path));

    EXPECT_EQ(testing_support::ReadBytes(path), "");
}

TEST_F(FilterValueReportTest, AWriteFailingPartWayLeavesTheEarlierListWhole) {
    const std::string path = folder_.Join("filters.txt");
    testing_support::WriteBytes(path, "Site: Earlier\r\n");
    testing_support::FileCallFaults calls;
    // The first writes of the new list succeed, then the disk is full.
    calls.Fail("PWrite", {.error = ENOSPC, .times = -1, .pathPart = "", .after = 3});
    {
        // The faults apply inside this block only, so the checks after it read the folder through
        // the real file calls.
        const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
        EXPECT_THROW(PrintFilterValues(holder_, FileLocation(path)), DiskFullError);
    }

    EXPECT_EQ(testing_support::ReadBytes(path), "Site: Earlier\r\n");
    EXPECT_EQ(testing_support::EntryNames(folder_.Path()), std::vector<std::string>{"filters.txt"})
        << "no temporary file is left";
}

// The folder "absent" is never created. The test accepts any subclass of FileIOError, so it does
// not fix which one is thrown.
TEST_F(FilterValueReportTest, MissingFolderIsTheFileLayersError) {
    EXPECT_THROW(PrintFilterValues(holder_, FileLocation(folder_.Join("absent/filters.txt"))),
                 FileIOError);
}

}  // namespace
