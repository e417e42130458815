/*
 * Checks the success criteria and the clauses built on them. The change factories fill in the
 * custom text and the script whatever the option, so a maker that reads the wrong field returns a
 * wrong text, not an empty one. Two wrappers fit the criteria function, which also takes an
 * optional ID, to the single-argument form the table calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/legacyclauses/legacy_clause_test_support.h"

namespace {

using testing_support::ActionChange;
using testing_support::ExpectClauses;

// The original-relevance rows expect this text, though no change here sets it: the test action
// must already carry it.
constexpr const char* kOwnRelevance = "exists file \"C:\\patch.dll\"";
constexpr const char* kCustom = "exists file \"C:\\done\"";
// Three lines: blank lines do not count.
constexpr const char* kScript = "delete a.txt\n\nrun b.exe\nwait c.exe";

// Sets the option, the custom text and the script together; the option alone decides which of them
// shows in the result.
ActionChange Criteria(SuccessCriteriaOption option) {
    return [option](Action& a) {
        a.Criteria.Option = option;
        a.Criteria.CustomRelevance = kCustom;
        a.Script.ScriptText = kScript;
    };
}

// Applies the plain criteria first and then changes only the script type, so the text still has
// three lines and "false" can come only from the type.
ActionChange NonShell(SuccessCriteriaOption option) {
    return [option](Action& a) {
        Criteria(option)(a);
        a.Script.ScriptType = "application/x-sh";
    };
}

// The stored value 1 stands for two minutes, which the periodic row expects as "00:02:00".
ActionChange EveryTwoMinutes(SuccessCriteriaOption option) {
    return [option](Action& a) {
        Criteria(option)(a);
        a.Settings.HasReapplyInterval = true;
        a.Settings.ReapplyInterval = 1;
    };
}

RelevanceText WithoutID(const Action& action) {
    return MakeSuccessCriteriaRelevance(action, std::nullopt);
}

// 4,000,000,000 is above 2,147,483,647, the largest signed 32-bit value, so formatting the ID as
// signed would print a negative number.
RelevanceText WithLargeID(const Action& action) {
    return MakeSuccessCriteriaRelevance(action, ActionID{4'000'000'000U});
}

// The double blanks are deliberate: the ID is left out between two fixed pieces of text. As a
// std::string it can be joined with the literals in the tables.
const std::string kNotCompleteWithoutID =
    "not exists active line number of action  or active line number of action  <= 3";

// Each option is tried, and the value 9 checks that an unknown one falls through to the custom
// text. The run-to-completion rows differ in ID and script type.
TEST(SuccessClauses, SuccessCriteria) {
    ExpectClauses({
        {"original relevance", WithoutID, Criteria(SuccessCriteriaOption::OriginalRelevance),
         kOwnRelevance},
        {"run to completion without an ID", WithoutID,
         Criteria(SuccessCriteriaOption::RunToCompletion), kNotCompleteWithoutID},
        {"run to completion, unsigned ID", WithLargeID,
         Criteria(SuccessCriteriaOption::RunToCompletion),
         "not exists active line number of action 4000000000 or active line number of action "
         "4000000000 <= 3"},
        {"run to completion of a script that is not a shell script", WithLargeID,
         NonShell(SuccessCriteriaOption::RunToCompletion), "false"},
        {"custom", WithoutID, Criteria(SuccessCriteriaOption::CustomRelevance), kCustom},
        {"unknown option reads as custom", WithoutID,
         Criteria(static_cast<SuccessCriteriaOption>(9)), kCustom},
    });
}

// The analysis rows name action 12, the test action's own ID, in the activation check and in the
// criteria, while the reapply rows carry no ID. The periodic row shows the complete conditional,
// with the custom text as its middle part.
TEST(SuccessClauses, ReapplicationAndAnalysis) {
    ExpectClauses({
        {"original relevance, no interval", MakeReapplyIntervalRelevance,
         Criteria(SuccessCriteriaOption::OriginalRelevance), "true"},
        {"until success", MakeReapplyIntervalRelevance,
         Criteria(SuccessCriteriaOption::RunToCompletion),
         "(active count of action = 0 ) OR (active of action) OR (" + kNotCompleteWithoutID + ")"},
        {"periodic", MakeReapplyIntervalRelevance,
         EveryTwoMinutes(SuccessCriteriaOption::CustomRelevance),
         "if ((active of action) OR ((pending of action) AND (active count of action > 0))) then "
         "(exists file \"C:\\done\") else ((not exists complete time of action) OR (now - "
         "complete time of action > time interval \"00:02:00\"))"},
        {"analysis of original relevance", MakeAnalysisSuccessRelevance,
         Criteria(SuccessCriteriaOption::OriginalRelevance), kOwnRelevance},
        {"analysis of run to completion", MakeAnalysisSuccessRelevance,
         Criteria(SuccessCriteriaOption::RunToCompletion),
         "if (0 < first active count of action 12) then (not exists active line number of action "
         "12 or active line number of action 12 <= 3) else (exists file \"C:\\patch.dll\")"},
    });
}

}  // namespace
