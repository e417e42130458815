/*
 * Gives one example clause for each of the legacy builders, as a table that ExpectClauses runs.
 * Each row starts from a new test action, applies its change, if it has one, and compares the
 * built text exactly, brackets and spacing included. A row therefore sets only what differs from
 * the test action's defaults, and some expected texts depend on those defaults.
 */
#include "propagation/legacyclauses/legacy_action_relevance.h"

#include <gtest/gtest.h>

#include "propagation/legacyclauses/legacy_clause_test_support.h"

namespace {

using testing_support::ExpectClauses;

// The table's builder type takes only an action, so this wrapper fixes the second argument. The ID
// 42 differs from the test action's own 12, which shows that the clause uses the ID passed in.
RelevanceText SuccessWithID42(const Action& action) {
    return MakeSuccessCriteriaRelevance(action, ActionID{42});
}

TEST(LegacyActionRelevance, EachBuilderWritesItsClause) {
    ExpectClauses({
        {"whose", MakeWhoseRelevance,
         [](Action& a) {
             // The flag is needed as well as the text: the clause is written only when the
             // settings ask for it.
             a.Settings.HasWhose = true;
             a.WhoseRelevance = "name of operating system = \"Win10\"";
         },
         "name of operating system = \"Win10\""},
        {"active user", MakeActiveUserRelevance,
         [](Action& a) { a.Settings.ActiveUserRequirement = ActiveUserRequirement::RequireNoUser; },
         "not exists current user"},
        {"retry count", MakeRetryCountRelevance,
         [](Action& a) {
             // Without this flag the count below would be ignored and the bound would be 0.
             a.Settings.HasRetry = true;
             a.Settings.RetryCount = 4;
         },
         "active count of action <= 4"},
        {"reapply limit", MakeReapplyLimitRelevance,
         [](Action& a) {
             // A limit of 2 allows the first run and two reapplications, hence the bound "< 3".
             a.Settings.Reapply = true;
             a.Settings.HasReapplyLimit = true;
             a.Settings.ReapplyLimit = 2;
         },
         "first active count of action < 3"},
        {"reapply count", MakeReapplyCountRelevance,
         [](Action& a) {
             // HasReapplyLimit is not set here, yet the limit of 2 shows up as "< 3", so the test
             // action has that flag on by default.
             a.Settings.Reapply = true;
             a.Settings.ReapplyLimit = 2;
         },
         "(active count of action > 0) OR (first active count of action < 3)"},
        {"retry or reapply, default settings", MakeRetryOrReapplyRelevance, nullptr,
         "(first active count of action < 1) OR ((active count of action > 0) AND (active count "
         "of action <= 0))"},
        {"retry wait for an interval", MakeRetryWaitRelevance,
         [](Action& a) {
             a.Settings.HasRetry = true;
             a.Settings.RetryWaitBehavior = RetryWaitBehavior::WaitForInterval;
             // The value 5 comes out as "10 * minute", so it selects an interval and is not itself
             // a number of minutes.
             a.Settings.RetryWaitInterval = 5;
         },
         "(active count of action = 0) OR (not exists active start time of action) OR ((now - "
         "active start time of action) > (10 * minute))"},
        {"start time", MakeStartTimeRelevance,
         [](Action& a) {
             a.Settings.HasStartTime = true;
             // The offset is in microseconds: 7,200,999,999 holds 7,200 whole seconds, and the
             // rest is dropped, not rounded up. Two hours after the issue time of 08:05:09 is
             // 10:05:09.
             a.Settings.StartDateTimeOffset = 7'200'999'999;
         },
         "apparent registration server time > local time \"Tue, 03 Mar 2015 10:05:09\""},
        {"end time", MakeEndTimeRelevance,
         [](Action& a) {
             // The test action clears this flag, so the row has to set it again. The offset below
             // is 86,400 seconds, which moves the date from Tuesday to Wednesday and keeps the
             // time of day.
             a.Settings.HasEndTime = true;
             a.Settings.EndDateTimeOffset = 86'400'000'000;
         },
         "apparent registration server time < local time \"Wed, 04 Mar 2015 08:05:09\""},
        {"time window across midnight", MakeTimeWindowRelevance,
         [](Action& a) {
             a.Settings.HasTimeRange = true;
             // The start, 22:30, is later than the end, 6:00, so the two bounds are joined with
             // OR; with AND no time of day could meet both.
             a.Settings.TimeRangeStart = {22, 30, 0};
             a.Settings.TimeRangeEnd = {6, 0, 0};
         },
         "((now - local time \"1 jan 1970 00:00:00\") mod day >= (22 * hour + 30 * minute)) OR "
         "((now - local time \"1 jan 1970 00:00:00\") mod day <= (6 * hour + 0 * minute))"},
        {"custom site", MakeCustomSiteRelevance,
         [](Action& a) {
             // Only the last path segment goes into the clause, with its apostrophe written as
             // %27.
             a.SourceSiteURL = "http://srv:52311/cgi-bin/bfgather.exe/CustomSite_Lab's";
         },
         "exists site \"CustomSite_Lab%27s\""},
        {"site and targeting", MakeSiteTargetingRelevance,
         [](Action& a) {
             a.SourceSiteURL = "http://srv:52311/cgi-bin/bfgather.exe/CustomSite_Lab";
         },
         "(exists site \"CustomSite_Lab\") AND (exists folder \"C:\\Lab\")"},
        {"lock", MakeLockRelevance, nullptr, "not locked of action lock state"},
        {"client version", MakeClientVersionRelevance,
         [](Action& a) { a.Script.ScriptText = "folder create \"C:\\Lab\""; },
         "version of client >= \"7.2.1.410\""},
        {"success criteria with an ID", SuccessWithID42,
         [](Action& a) {
             a.Criteria.Option = SuccessCriteriaOption::RunToCompletion;
             // The script has two lines, and the expected clause compares the active line number
             // with 2.
             a.Script.ScriptText = "delete a.txt\nrun b.exe";
         },
         "not exists active line number of action 42 or active line number of action 42 <= 2"},
        {"periodic reapply", MakeReapplyIntervalRelevance,
         [](Action& a) {
             a.Settings.HasReapplyInterval = true;
             // As with the retry wait, the number selects an interval: 14 comes out as "1 day".
             a.Settings.ReapplyInterval = 14;
             // With this option the action's own relevance, the patch file test, becomes the
             // "then" branch.
             a.Criteria.Option = SuccessCriteriaOption::OriginalRelevance;
         },
         "if ((active of action) OR ((pending of action) AND (active count of action > 0))) then "
         "(exists file \"C:\\patch.dll\") else ((not exists complete time of action) OR (now - "
         "complete time of action > time interval \"1 day\"))"},
        {"analysis success", MakeAnalysisSuccessRelevance,
         [](Action& a) {
             // The "then" branch takes the custom text, while the "else" branch keeps the action's
             // original relevance. The 12 in the condition is the test action's ID.
             a.Criteria.Option = SuccessCriteriaOption::CustomRelevance;
             a.Criteria.CustomRelevance = "exists file \"C:\\done\"";
         },
         "if (0 < first active count of action 12) then (exists file \"C:\\done\") else (exists "
         "file \"C:\\patch.dll\")"},
    });
}

}  // namespace
