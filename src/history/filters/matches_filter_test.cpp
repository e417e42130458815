/*
 * Checks the filter decision from three sides: which of six fixed Mendules a set of options
 * selects, how the cut-off treats times at and around its own moment, and which debug lines a
 * verbose decision leaves. The tests are tables whose rows carry lambdas that set up a new filter,
 * so no row sees the settings of another.
 */
#include "history/filters/matches_filter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "testing/log_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// These two dates lie far to either side of the cut-offs used here, so the results do not hang on
// the day of the run. A cut-off of 0 days falls between them, while 30000 days, about 82 years,
// reaches back before 2020.
const DateTime kLongAgo(Date{1, 6, 2020}, TimeOfDay{12, 0, 0}, ZoneOffset{});
const DateTime kFarAhead(Date{1, 6, 2100}, TimeOfDay{12, 0, 0}, ZoneOffset{});

// Sets only the ID and title, so a test that needs another field must fill it in itself.
MenduleRecord Mendule(std::uint32_t id) {
    MenduleRecord mendule;
    mendule.MenduleId = id;
    mendule.Title = "Mendule " + std::to_string(id);
    return mendule;
}

// Six Mendules of one site, between them every way a field can pass or fail.
std::vector<MenduleRecord> FixtureMendules() {
    std::vector<MenduleRecord> mendules;
    MenduleRecord critical = Mendule(1);
    critical.Source = "Vendor Bulletins";
    critical.SourceId = "VB24-001";
    critical.Category = "Security Update";
    critical.Severity = "Critical";
    // Two IDs in one text, so that a filter for the second alone must still find this record.
    critical.CveId = "CVE-2024-0001, CVE-2024-0002";
    critical.Product = "Office Suite";
    critical.ModifiedTime = kFarAhead;
    mendules.push_back(critical);

    MenduleRecord important = Mendule(2);
    important.Source = "Vendor Bulletins";
    important.SourceId = "VB24-002";
    important.Category = "Security Hotfix";
    important.Severity = "Important";
    important.CveId = "CVE-2024-0003";
    important.Product = "Reader";
    // Fails a cut-off of 0 days but passes one of 30000 days.
    important.ModifiedTime = kLongAgo;
    mendules.push_back(important);

    // Without source ID, category, CVE or product, this record passes a filter on those fields
    // through absence, which is why 3 turns up in so many expected sets.
    MenduleRecord moderate = Mendule(3);
    moderate.Source = "Community";
    moderate.Severity = "Moderate";
    moderate.ModifiedTime = kFarAhead;
    mendules.push_back(moderate);

    // Matches both "Critical" and "CVE-2024-0001", so in the combined case the corrupt flag alone
    // decides whether it is selected.
    MenduleRecord corrupt = Mendule(4);
    corrupt.Severity = "Critical";
    corrupt.CveId = "CVE-2024-0001";
    corrupt.ModifiedTime = kFarAhead;
    corrupt.Corrupt = true;
    mendules.push_back(corrupt);

    // Its severity satisfies "Critical, Important", so only the superseded flag keeps 5 out of
    // that case.
    MenduleRecord superseded = Mendule(5);
    superseded.Severity = "Important";
    superseded.ModifiedTime = kFarAhead;
    superseded.Superseded = true;
    mendules.push_back(superseded);

    // No severity and no modification time; its CVE text is in lower case.
    MenduleRecord bare = Mendule(6);
    // Present but empty, not absent: a filter for "Hotfix" rejects this record, while 3, with no
    // category at all, passes.
    bare.Category = "";
    bare.CveId = "cve-2024-0001";
    mendules.push_back(bare);
    return mendules;
}

// Judges newly built records on each call and returns a set, so the expected IDs do not depend on
// record order.
std::set<std::uint32_t> Selected(const MenduleFilter& filter) {
    std::set<std::uint32_t> ids;
    for (const MenduleRecord& mendule : FixtureMendules()) {
        if (MatchesFilter(mendule, filter, Verbosity::Quiet)) ids.insert(mendule.MenduleId);
    }
    return ids;
}

// For "-fcve CVE-2024-0001", 1 contains the text and 3 has no CVE value; 2 names another ID, 6
// differs in case, 4 is corrupt and 5 superseded, which leaves {1, 3}.
TEST(MatchesFilter, FilterOptionsSelectTheExpectedMendules) {
    struct Case {
        const char* options;
        std::function<void(MenduleFilter&)> build;
        std::set<std::uint32_t> expected;
    };
    // The "," row yields no pieces yet activates the filter, so it takes the full path of checks
    // and must still select the same records as "none".
    const Case cases[] = {
        {"none", [](MenduleFilter&) {}, {1, 2, 3, 6}},
        {"-fseverity \"Critical, Important\"",
         [](MenduleFilter& f) { f.SetSeverities("Critical, Important"); },
         {1, 2, 6}},
        {"-fcve CVE-2024-0001", [](MenduleFilter& f) { f.SetCveIds("CVE-2024-0001"); }, {1, 3}},
        {"-fcve cve-2024-0001", [](MenduleFilter& f) { f.SetCveIds("cve-2024-0001"); }, {3, 6}},
        {"-fcve \"CVE-2024-0003, CVE-2024-0002\"",
         [](MenduleFilter& f) { f.SetCveIds("CVE-2024-0003, CVE-2024-0002"); },
         {1, 2, 3}},
        {"-fdays 0", [](MenduleFilter& f) { f.SetDays(0); }, {1, 3}},
        {"-fdays 30000", [](MenduleFilter& f) { f.SetDays(30000); }, {1, 2, 3}},
        {"-includecorrupt", [](MenduleFilter& f) { f.SetIncludeCorrupt(); }, {1, 2, 3, 4, 6}},
        {"-includesuperseded", [](MenduleFilter& f) { f.SetIncludeSuperseded(); }, {1, 2, 3, 5, 6}},
        {"-includecorrupt -fseverity Critical -fcve CVE-2024-0001",
         [](MenduleFilter& f) {
             // Settings combine: 3 drops out as Moderate and 6 for its lower-case CVE text,
             // leaving 1 and the corrupt 4.
             f.SetIncludeCorrupt();
             f.SetSeverities("Critical");
             f.SetCveIds("CVE-2024-0001");
         },
         {1, 4}},
        {"-fsource \",\"", [](MenduleFilter& f) { f.SetSources(","); }, {1, 2, 3, 6}},
        {"-fsource Vendor", [](MenduleFilter& f) { f.SetSources("Vendor"); }, {1, 2, 6}},
        {"-fsourceid 002", [](MenduleFilter& f) { f.SetSourceIds("002"); }, {2, 3, 6}},
        {"-fcategory Hotfix", [](MenduleFilter& f) { f.SetCategories("Hotfix"); }, {2, 3}},
        {"-fproduct \"Office Suite\"",
         [](MenduleFilter& f) { f.SetProducts("Office Suite"); },
         {1, 3, 6}},
        {"-fseverity critical", [](MenduleFilter& f) { f.SetSeverities("critical"); }, {6}},
        {"-fseverity Critical -fsource Community",
         [](MenduleFilter& f) {
             // Neither 1 nor 3 meets both conditions, and 4 is corrupt; 6 remains because it has
             // neither a severity nor a source.
             f.SetSeverities("Critical");
             f.SetSources("Community");
         },
         {6}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.options);
        MenduleFilter filter;
        row.build(filter);
        EXPECT_EQ(Selected(filter), row.expected);
    }
}

TEST(MatchesFilter, CutOffComparesInstantsAndAdmitsItsOwnMoment) {
    MenduleFilter filter;
    filter.SetDays(0);
    // Read back from the filter and not from the clock, so the rows below can hit the exact
    // boundary.
    const DateTime cutOff = *filter.ModifiedSince();
    struct Case {
        const char* name;
        DateTime modified;
        bool selected;
    };
    DateTime aheadInEast = cutOff;
    // Keeps the instant but shows it five hours later on the clock. One second less still reads
    // later than the cut-off, so comparing the shown times would wrongly select it.
    aheadInEast.ConvertToZone(ZoneOffset::FromSeconds(5 * 3600));
    const Case cases[] = {
        {"the cut-off itself", cutOff, true},
        {"the same instant shown five hours east", aheadInEast, true},
        {"a second earlier, shown five hours east", aheadInEast.PlusSeconds(-1), false},
        {"a second later", cutOff.PlusSeconds(1), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MenduleRecord mendule = Mendule(1);
        mendule.ModifiedTime = row.modified;
        EXPECT_EQ(MatchesFilter(mendule, filter, Verbosity::Quiet), row.selected);
    }
}

// The expected lines are complete and in order, so a failing case also proves that no later step
// was logged.
TEST(MatchesFilter, VerboseDecisionWritesItsStepsOnDebug) {
    struct Case {
        const char* name;
        std::function<void(MenduleFilter&)> build;
        std::function<void(MenduleRecord&)> fill;
        std::vector<std::string> expected;
    };
    // The double space before "filter" is intended: one belongs to the channel prefix, the other
    // starts the traced text.
    const Case cases[] = {
        {"no filter", [](MenduleFilter&) {}, [](MenduleRecord&) {}, {"debug: No Filter"}},
        {"selected without a cut-off",
         [](MenduleFilter& f) { f.SetSeverities("Critical"); },
         [](MenduleRecord& m) {
             m.Source = "Vendor";
             m.Category = "Updates";
         },
         {"debug: Source=Vendor", "debug: SourceId", "debug: Product",
          "debug: Category check, category=Updates", "debug:  filter no modified - match"}},
        {"selected after the cut-off",
         [](MenduleFilter& f) { f.SetDays(1); },
         [](MenduleRecord& m) { m.ModifiedTime = kFarAhead; },
         {"debug: no source value.", "debug: SourceId", "debug: Product",
          "debug: Category check, no category value.", "debug:  filter modified in range - match"}},
        {"failing at the source",
         [](MenduleFilter& f) { f.SetSources("Other"); },
         [](MenduleRecord& m) { m.Source = "Vendor"; },
         {"debug: Source=Vendor"}},
        {"failing at the cut-off",
         [](MenduleFilter& f) { f.SetDays(1); },
         [](MenduleRecord&) {},
         {"debug: no source value.", "debug: SourceId", "debug: Product",
          "debug: Category check, no category value."}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MenduleFilter filter;
        row.build(filter);
        MenduleRecord mendule = Mendule(1);
        row.fill(mendule);
        {
            // The inner block ends this capture before the quiet one begins, so the two never
            // overlap.
            testing_support::LogCapture log({"debug"});
            (void)MatchesFilter(mendule, filter, Verbosity::Verbose);
            EXPECT_THAT(log.Lines(), ElementsAreArray(row.expected));
        }
        testing_support::LogCapture quiet({"debug"});
        (void)MatchesFilter(mendule, filter, Verbosity::Quiet);
        EXPECT_THAT(quiet.Lines(), IsEmpty());
    }
}

}  // namespace
