/*
 * Seeds a SiteRecord with a stale mendule and a stale source, then reloads it from a one-mendule
 * site file, first quietly and then verbosely. Both passes must end with just the mendule from the
 * file, so the second also shows that reloading an already loaded record adds no duplicate.
 */
#include "history/sites/site_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crypto/startup/crypto_startup.h"
#include "foundation/charset/process_encodings.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "testing/captured_stream.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"
#include "testing/site_folder_generator.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

TEST(SiteRecordTest, ReloadReplacesTheMendulesAndValuesAndMarksTheContentsChanged) {
    SetProcessEncodings("UTF-8");
    InitializeCrypto(CryptoMode::Normal);
    testing_support::ScratchDirectory folder;
    testing_support::WriteSiteFile(
        folder.Path(), "site.mnd",
        testing_support::DigestMessage(
            {{"X-Relevant-When", "true"}},
            {testing_support::RelatedMenduleMessage(
                {"12", "Fresh", {{"X-Mendule-Source", "Fresh source"}}},
                {{"application/x-Fixlet-Windows-Shell", {"run fresh.exe"}, "fresh"}})}));

    SiteRecord site("Patches", 3, 1, "A", 2, true);
    // Id 1 and the source "Stale" differ from the file's 12 and "Fresh source", so a reload that
    // appended instead of replacing would fail the checks below.
    MenduleRecord stale;
    stale.MenduleId = 1;
    site.mendules.push_back(stale);
    site.filterValues.AddSources("Stale");
    FRUrlMapManager urls;
    testing_support::CapturedStream console;
    ToolLogger log(console.Get(), console.Get());
    bool hasManualFiles = false;

    for (const Verbosity verbosity : {Verbosity::Quiet, Verbosity::Verbose}) {
        testing_support::LogCapture capture({"debug"});
        // Cleared for each pass, since the flag left by the first reload would satisfy the second
        // check by itself.
        site.contentsChanged = false;
        site.ReloadMendules(FileLocation(folder.Path().string()), UrlReplacement::Keep, verbosity,
                            urls, log, hasManualFiles);

        ASSERT_EQ(site.mendules.size(), 1u);
        EXPECT_EQ(site.mendules[0].MenduleId, 12u);
        // The one header value "Fresh source" gives two filter values, split at the space.
        EXPECT_THAT(site.filterValues.Sources(), ElementsAre("Fresh", "source"));
        EXPECT_TRUE(site.contentsChanged);
        if (verbosity == Verbosity::Verbose) {
            EXPECT_THAT(capture.Lines(), Contains("debug: mendule count = 1"));
        } else {
            EXPECT_THAT(capture.Lines(), Not(Contains("debug: mendule count = 1")));
        }
    }
    EXPECT_EQ(console.Text(), "");
}

}  // namespace
