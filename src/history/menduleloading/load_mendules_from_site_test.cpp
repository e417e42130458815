/*
 * Exercises the site load end to end against digest files written to a scratch folder. A test
 * composes messages with Mendule, stores them through WriteSite and calls Load, which runs the
 * loader on the fixture's logger, URL maps, record list and filter values; the checks then read
 * those members and the captured output. Load appends to the members it is given, so tests that
 * loop over cases clear or replace whatever their next check counts.
 */
#include "history/menduleloading/load_mendules_from_site.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/charset/process_encodings.h"
#include "testing/captured_stream.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"
#include "testing/site_folder_generator.h"
#include "testing/test_digests.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using testing_support::GeneratedAction;
using testing_support::GeneratedMendule;
using testing_support::HeaderList;

using testing_support::kSha1;
const std::string kOtherSha1 = "0123456789abcdef0123456789abcdef01234567";
// Size 5 and kSha1 come back in the records as the pair {kSha1, "5"}, hash first.
const std::string kFileScript = "prefetch a.exe sha1:" + kSha1 + " 5 http://h/a.exe";
// The MANUAL_CVN_CACHING_REQUIRED part of the URL sends this file to the manual list; it has a
// hash and size of its own, so the two files cannot be confused.
const std::string kManualScript =
    "prefetch m.exe sha1:" + kOtherSha1 + " 7 http://h/MANUAL_CVN_CACHING_REQUIRED/m.exe";
// Without a hash or size the statement yields no file, only a URL problem.
const std::string kUrlProblemScript = "download http://h/nohash.exe";
const std::string kSyntaxErrorScript = "add prefetch item url=http://h/b size=2 sha1=" + kSha1;

// A Mendule with one action per script, "action1" onwards; without scripts, a Mendule
// without actions.
std::string Mendule(std::uint32_t id, std::string title, HeaderList headers = {},
                    const std::vector<std::string>& scripts = {kFileScript}) {
    const GeneratedMendule mendule{std::to_string(id), std::move(title), std::move(headers)};
    if (scripts.empty()) return testing_support::MenduleMessage(mendule);
    std::vector<GeneratedAction> actions;
    for (const std::string& script : scripts) {
        // The name is built before the push, so the first script gets size 0 + 1, "action1".
        actions.push_back({"application/x-Fixlet-Windows-Shell",
                           {script},
                           "action" + std::to_string(actions.size() + 1)});
    }
    return testing_support::RelatedMenduleMessage(mendule, actions);
}

std::vector<std::uint32_t> Ids(const std::vector<MenduleRecord>& mendules) {
    std::vector<std::uint32_t> ids;
    for (const MenduleRecord& mendule : mendules) ids.push_back(mendule.MenduleId);
    // Sorted so that the checks do not depend on the order in which the loader walks its map.
    std::ranges::sort(ids);
    return ids;
}

// Returns a reference into the vector, valid until the vector is cleared or grows; a missing ID
// throws, which fails the test at once.
const MenduleRecord& Find(const std::vector<MenduleRecord>& mendules, std::uint32_t id) {
    const auto found = std::ranges::find(mendules, id, &MenduleRecord::MenduleId);
    if (found == mendules.end()) throw std::runtime_error("no Mendule " + std::to_string(id));
    return *found;
}

class LoadMendulesFromSiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetProcessEncodings("UTF-8");
        InitializeCrypto(CryptoMode::Normal);
    }

    // One digest file holding the Mendules, every one relevant.
    void WriteSite(const std::vector<std::string>& mendules) {
        // The file name is fixed, so a later call in the same test replaces the site's content
        // instead of adding a second digest.
        testing_support::WriteSiteFile(
            site_.Path(), "site.mnd",
            testing_support::DigestMessage({{"X-Relevant-When", "true"}}, mendules));
    }

    // Quiet is the default, so the output checks see only reports and dots; the site is named
    // Patches, which the expected messages repeat.
    void Load(Verbosity verbosity = Verbosity::Quiet) {
        LoadMendulesFromSite(FileLocation(site_.Path().string()), "Patches", UrlReplacement::Keep,
                             verbosity, mendules_, values_, hasManualFiles_, urls_, log_);
    }

    testing_support::ScratchDirectory site_;
    // Both streams are declared before log_, because members are built in that order and log_
    // takes them in its initializer.
    testing_support::CapturedStream out_;
    testing_support::CapturedStream err_;
    ToolLogger log_{out_.Get(), err_.Get()};
    FRUrlMapManager urls_;
    std::vector<MenduleRecord> mendules_;
    MenduleFieldValues values_;
    bool hasManualFiles_ = false;
};

TEST_F(LoadMendulesFromSiteTest, RecordsTakeTheFieldsFilesAndValuesOfTheirMendules) {
    // Mendule 5 fills the text fields checked below and carries one automatic and one manual file;
    // Mendule 6 sets only the source, so its other fields must stay null.
    WriteSite({Mendule(5, "Office fix",
                       {{"X-Mendule-Category", "Security Update"},
                        {"X-Mendule-Source", "Vendor"},
                        {"X-Mendule-Source-ID", "VB-5"},
                        {"X-Mendule-Source-Severity", "Critical"},
                        {"X-Mendule-CVE", "CVE-2024-0001 CVE-2024-0002"},
                        {"X-Mendule-Modification-Time", "Tue, 04 Jun 2024 10:00:00 +0200"},
                        {"X-Mendule-product", "Office Suite | Reader"},
                        {"X-Mendule-product-family", "Office ; Family"}},
                       {kFileScript, kManualScript}),
               Mendule(6, "Plain", {{"X-Mendule-Source", "Vendor"}})});

    Load();

    ASSERT_EQ(Ids(mendules_), (std::vector<std::uint32_t>{5, 6}));
    const MenduleRecord& office = Find(mendules_, 5);
    EXPECT_EQ(office.Title, "Office fix");
    EXPECT_EQ(office.Category, "Security Update");
    EXPECT_EQ(office.Source, "Vendor");
    EXPECT_EQ(office.SourceId, "VB-5");
    EXPECT_EQ(office.Severity, "Critical");
    EXPECT_EQ(office.CveId, "CVE-2024-0001 CVE-2024-0002");
    EXPECT_EQ(office.Product, "Office Suite | Reader");
    EXPECT_EQ(office.ProductFamily, "Office ; Family");
    ASSERT_TRUE(office.ModifiedTime.has_value());
    // 10:00 at +0200 is 08:00 UTC on 4 June 2024, which is 1717488000 seconds since the epoch,
    // here in microseconds.
    EXPECT_EQ(office.ModifiedTime->ToMicrosecondsSinceEpoch(), TimeInterval{1717488000} * 1000000);
    EXPECT_FALSE(office.Corrupt || office.Superseded);
    EXPECT_THAT(office.Files, ElementsAre(TextPair{kSha1, "5"}));
    EXPECT_THAT(office.ManualFiles, ElementsAre(TextPair{kOtherSha1, "7"}));
    EXPECT_TRUE(hasManualFiles_);
    // The URL maps take the size first and the hash second, the reverse of the record's pairs.
    EXPECT_NE(urls_.Find("5", kSha1), urls_.Automatic().end());
    EXPECT_NE(urls_.FindManual("7", kOtherSha1), urls_.Manual().end());

    const MenduleRecord& plain = Find(mendules_, 6);
    EXPECT_FALSE(plain.Category.has_value() || plain.Severity.has_value() ||
                 plain.CveId.has_value() || plain.Product.has_value() ||
                 plain.ModifiedTime.has_value());
    EXPECT_THAT(plain.Files, ElementsAre(TextPair{kSha1, "5"}));

    EXPECT_THAT(values_.Sources(), ElementsAre("Vendor"));
    // The splitting differs by field: the category breaks at its space, the products at the bar,
    // and the family stays whole with its semicolon.
    EXPECT_THAT(values_.Categories(), UnorderedElementsAre("Security", "Update"));
    EXPECT_THAT(values_.SourceIds(), ElementsAre("VB-5"));
    EXPECT_THAT(values_.Severities(), ElementsAre("Critical"));
    EXPECT_THAT(values_.CveIds(), ElementsAre("CVE-2024-0001", "CVE-2024-0002"));
    EXPECT_THAT(values_.Products(), ElementsAre("Office Suite", "Reader"));
    EXPECT_THAT(values_.ProductFamilies(), ElementsAre("Office ; Family"));
    EXPECT_EQ(out_.Text(), "");
    EXPECT_EQ(err_.Text(), "");
}

TEST_F(LoadMendulesFromSiteTest, OnlyMendulesWithActionsOfTheLoadedKindsBecomeRecords) {
    struct Case {
        const char* type;
        bool withActions;
        bool loaded;
    };
    // The last row fails on both counts: the missing actions are tested first, so it gets the same
    // ignored line as the Mendule without actions.
    const Case cases[] = {
        {"Mendule", true, true},    {"Task", true, true},           {"Baseline", true, true},
        {"Analysis", true, false},  {"ComputerGroup", true, false}, {"Mendule", false, false},
        {"Analysis", false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.type) + (row.withActions ? " with actions" : " without"));
        mendules_.clear();
        WriteSite({Mendule(
            9, "Kind test", {{"X-Mendule-Type", row.type}},
            row.withActions ? std::vector<std::string>{kFileScript} : std::vector<std::string>{})});
        // Tracing needs the debug channel enabled as well as a verbose load; the capture supplies
        // the first.
        testing_support::LogCapture log({"debug"});
        Load(Verbosity::Verbose);

        EXPECT_EQ(mendules_.size(), row.loaded ? 1u : 0u);
        const std::vector<std::string> lines = log.Lines();
        const std::string ignored = "debug: Mendule ID=9 Kind test has no action, ignored.";
        if (row.withActions) {
            EXPECT_THAT(lines, Not(Contains(ignored)));
        } else {
            EXPECT_THAT(lines, Contains(ignored));
        }
        // An Analysis with actions must leave neither line: it is dropped by its kind, without a
        // trace.
        EXPECT_EQ(std::ranges::count(lines, "debug: Loading mendule 9 Kind test"),
                  row.loaded ? 1 : 0);
    }
}

TEST_F(LoadMendulesFromSiteTest, TitleMarkerAndHeadersClassifyCorruptAndSuperseded) {
    struct Case {
        const char* title;
        HeaderList headers;
        bool corrupt;
        bool superseded;
    };
    // The rows fix three rules: the marker is matched in capitals only, an empty header counts as
    // much as a filled one, and neither mark sets the other.
    const Case cases[] = {
        {"Plain fix", {}, false, false},
        {"Fix (CORRUPT PATCH) retracted", {}, true, false},
        {"CORRUPT PATCH", {}, true, false},
        {"Fix (corrupt patch) retracted", {}, false, false},
        {"Fix (Corrupt Patch)", {}, false, false},
        {"Plain fix", {{"X-Mendule-CorruptID", "17"}}, true, false},
        {"Plain fix", {{"X-Mendule-CorruptID", ""}}, true, false},
        {"Plain fix", {{"X-Mendule-Superseded_Date", "2024-01-01"}}, false, true},
        {"Plain fix", {{"X-Mendule-Superseded_Date", ""}}, false, true},
        {"CORRUPT PATCH",
         {{"X-Mendule-CorruptID", "3"}, {"X-Mendule-Superseded_Date", "x"}},
         true,
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title + (row.headers.empty() ? "" : " with " + row.headers[0].first));
        mendules_.clear();
        WriteSite({Mendule(3, row.title, row.headers)});
        Load();
        ASSERT_EQ(mendules_.size(), 1u);
        EXPECT_EQ(mendules_[0].Corrupt, row.corrupt);
        EXPECT_EQ(mendules_[0].Superseded, row.superseded);
    }
}

TEST_F(LoadMendulesFromSiteTest, AbsentAndEmptyProductHeadersAddNoProductValue) {
    struct Case {
        const char* name;
        HeaderList headers;
        NullOrText product;
        std::vector<std::string> values;
    };
    // An empty header leaves a present but empty Product, unlike an absent one, which leaves null;
    // neither adds a filter value. A comma separates products just as the bar does in the first
    // test.
    const Case cases[] = {
        {"absent", {}, std::nullopt, {}},
        {"empty", {{"X-Mendule-product", ""}}, "", {}},
        {"two products",
         {{"X-Mendule-product", "Office Suite, Reader"}},
         "Office Suite, Reader",
         {"Office Suite", "Reader"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        mendules_.clear();
        // Products gather across loads, so the values are replaced before each case.
        values_ = MenduleFieldValues();
        WriteSite({Mendule(4, "Product test", row.headers)});
        Load();
        ASSERT_EQ(mendules_.size(), 1u);
        EXPECT_EQ(mendules_[0].Product, row.product);
        EXPECT_EQ(values_.Products(), row.values);
    }
}

TEST_F(LoadMendulesFromSiteTest, VerboseLoadTracesEachStepOfAMendule) {
    WriteSite({Mendule(8, "Fix CORRUPT PATCH",
                       {{"X-Mendule-product", "Office"},
                        {"X-Mendule-product-family", "Suite"},
                        {"X-Mendule-CorruptID", "2"},
                        {"X-Mendule-Superseded_Date", "soon"}},
                       {kFileScript})});
    testing_support::LogCapture log({"debug"});
    Load(Verbosity::Verbose);

    // The order mirrors the code path: products, then the corrupt header ahead of the title
    // marker, then the superseded header, then the action and the totals.
    const std::vector<std::string> loaderLines = {"debug: Loading mendule 8 Fix CORRUPT PATCH",
                                                  "debug: X-Mendule-product=Office",
                                                  "debug: X-Mendule-product-family=Suite",
                                                  "debug: X-Mendule-CorruptID=2",
                                                  "debug: CORRUPT PATCH in title",
                                                  "debug: X-Mendule-Superseded_Date=soon",
                                                  "debug: Action action1",
                                                  "debug: URL=1, manual URL=0"};
    // The digest reading and the extraction write their own lines between these.
    const std::vector<std::string> verboseLines = log.Lines();
    auto next = verboseLines.begin();
    for (const std::string& wanted : loaderLines) {
        // Each search starts where the last match was found, so a line that appears only too early
        // fails; the extra lines in between are passed over.
        next = std::find(next, verboseLines.end(), wanted);
        ASSERT_NE(next, verboseLines.end()) << "in order: " << wanted;
    }

    // The channel is captured here too, so only the verbosity can keep the lines away.
    testing_support::LogCapture quiet({"debug"});
    mendules_.clear();
    Load(Verbosity::Quiet);
    for (const std::string& line : loaderLines) EXPECT_THAT(quiet.Lines(), Not(Contains(line)));
}

TEST_F(LoadMendulesFromSiteTest, EveryTwoHundredLoadedMendulesPrintOneDot) {
    struct Case {
        int loaded;
        const char* dots;
    };
    // The values sit on both sides of a multiple of 200: the counter restarts after a dot, so 399
    // still shows one and 400 shows the second.
    for (const Case row : {Case{199, ""}, Case{200, "."}, Case{399, "."}, Case{400, ".."}}) {
        SCOPED_TRACE(row.loaded);
        // Each case has its own streams, so dots of earlier cases are not counted in.
        testing_support::CapturedStream out;
        testing_support::CapturedStream err;
        ToolLogger log(out.Get(), err.Get());
        std::vector<std::string> mendules;
        // IDs run from 1 to at most 400, so the extra ID 1000 added next is a Mendule of its own;
        // were it counted, the 199 case would print a dot.
        for (int id = 1; id <= row.loaded; ++id) mendules.push_back(Mendule(id, "Bulk"));
        // Mendules without actions are not counted.
        mendules.push_back(Mendule(1000, "Informational", {}, {}));
        WriteSite(mendules);
        std::vector<MenduleRecord> records;
        LoadMendulesFromSite(FileLocation(site_.Path().string()), "Bulk", UrlReplacement::Keep,
                             Verbosity::Quiet, records, values_, hasManualFiles_, urls_, log);
        EXPECT_EQ(records.size(), static_cast<std::size_t>(row.loaded));
        EXPECT_EQ(out.Text(), row.dots);
        EXPECT_EQ(err.Text(), "");
    }
}

TEST_F(LoadMendulesFromSiteTest, HasManualFilesIsOnlyEverSet) {
    struct Case {
        const char* name;
        std::vector<std::string> scripts;
        bool before;
        bool after;
    };
    // The second row starts at true, as after an earlier site with manual files, and must stay so.
    // In the third only action2 has a manual file, so the flag cannot depend on the first action
    // alone.
    const Case cases[] = {
        {"no manual file, clear", {kFileScript}, false, false},
        {"no manual file, set by the caller", {kFileScript}, true, true},
        {"a manual file in the second action", {kFileScript, kManualScript}, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WriteSite({Mendule(2, "Manual test", {}, row.scripts)});
        hasManualFiles_ = row.before;
        Load();
        EXPECT_EQ(hasManualFiles_, row.after);
    }
}

TEST_F(LoadMendulesFromSiteTest, ProblemsAreReportedPerSiteAndTheOtherMendulesLoad) {
    // Each problem has a Mendule of its own: 2 has a faulty script after a good one, 3 a download
    // without hash, and 4 a modification time that cannot be parsed.
    WriteSite({Mendule(1, "Good"), Mendule(2, "Bad syntax", {}, {kFileScript, kSyntaxErrorScript}),
               Mendule(3, "No hash", {}, {kUrlProblemScript}),
               Mendule(4, "Unreadable", {{"X-Mendule-Modification-Time", "soon"}}),
               Mendule(5, "Also good")});
    log_.SetDebugEcho(DebugEcho::On);
    testing_support::LogCapture log({"debug", "critical"});

    Load();

    // The Mendule with the syntax error keeps the files of its other action.
    EXPECT_EQ(Ids(mendules_), (std::vector<std::uint32_t>{1, 2, 3, 5}));
    EXPECT_THAT(Find(mendules_, 2).Files, ElementsAre(TextPair{kSha1, "5"}));
    // A URL problem costs only the file; the record is still made, with an empty list.
    EXPECT_THAT(Find(mendules_, 3).Files, IsEmpty());

    const std::string syntaxError =
        "Mendule ID: 2 Action: action2 : Command invalid outside prefetch block. (at line 1)";
    const std::string urlProblem = "Mendule ID: 3 Action: action1 URL: http://h/nohash.exe";
    const std::string unread =
        "Mendule 4 (Unreadable) of Site Patches could not be read and is "
        "skipped. Reason: ";
    const std::string err = err_.Text();
    // Start and end are checked apart because the reason stands between them; the order holds
    // since unread Mendules are reported before any script is examined.
    EXPECT_TRUE(err.starts_with("ERROR: " + unread)) << err;
    EXPECT_THAT(err, ::testing::EndsWith(
                         "ERROR: One or more Mendules in Site Patches contains Action Script with "
                         "syntax error.\n"));
    // The whole console text is compared: the syntax report with its indented entry, then the URL
    // notice and the pointer to the log file.
    EXPECT_EQ(
        out_.Text(),
        "These Mendules do not affect gathering sites, but when you run any of these "
        "Mendules, syntax error in Action Script may make action to fail.\nAnd, Ferrio "
        "tool cannot gather files specifies by Mendules with error.\nPlease contact "
        "Norlund Support if you intend to run any of Mendules listed below:\n"
        "   " +
            syntaxError +
            "\n"
            "One or more Mendules in Site Patches contains URL without size or hash, URL with "
            "non hexadecimal hash, or download/prefetch without URL. These Mendules do not "
            "affect gathering sites, but when you specify -download at later time to download "
            "files, Ferrio tool cannot download these files.\n"
            "For the full list of Mendules, please check log file.\n");
    // The URL problems themselves go to the log file only.
    EXPECT_THAT(log.Lines(), Contains("debug:    " + urlProblem));
    EXPECT_THAT(out_.Text(), Not(::testing::HasSubstr(urlProblem)));
}

TEST_F(LoadMendulesFromSiteTest, UnreadDigestFileIsReportedWithoutAMendule) {
    WriteSite({Mendule(1, "Good")});
    // A second digest beside the good one. Its Mendule has a content type without a slash, and the
    // failure is reported for the file, not for ID 4.
    testing_support::WriteSiteFile(
        site_.Path(), "broken.mnd",
        testing_support::DigestMessage({}, {"Subject: Bad type\r\nX-Mendule-ID: 4\r\n"
                                            "Content-Type: text@plain\r\n\r\nbody\r\n"}));
    Load();
    EXPECT_EQ(Ids(mendules_), (std::vector<std::uint32_t>{1}));
    EXPECT_THAT(err_.Text(), ::testing::StartsWith("ERROR: Digest file broken.mnd of Site Patches "
                                                   "could not be read in full; the Mendules it "
                                                   "still held are skipped. Reason: "));
}

TEST_F(LoadMendulesFromSiteTest, MissingSiteFolderLoadsNothingQuietly) {
    // The folder is not created; the reader yields no Mendule and no problem, so the reports have
    // nothing to say.
    LoadMendulesFromSite(FileLocation(site_.Join("absent")), "Patches", UrlReplacement::Keep,
                         Verbosity::Quiet, mendules_, values_, hasManualFiles_, urls_, log_);
    EXPECT_THAT(mendules_, IsEmpty());
    EXPECT_EQ(out_.Text() + err_.Text(), "");
}

}  // namespace
