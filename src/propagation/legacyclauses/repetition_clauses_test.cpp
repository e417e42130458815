/*
 * Checks, row by row, the exact relevance text made for retry, reapplication, wait, whose and
 * logged-on-user settings. A row names the case and gives a clause maker, an optional change to
 * the test action and the expected text; a row with nullptr makes no change. Expected texts are
 * compared down to brackets and blanks, so a harmless-looking edit to a clause shows up here. One
 * failure path, an unknown wait behaviour, has a test of its own because it throws instead of
 * returning text.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/debuggable_exception.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/legacyclauses/legacy_clause_test_support.h"

namespace {

using testing_support::ExpectClauses;
using testing_support::MakeLegacyTestAction;

// Takes the flag and the number separately so that a row can set a limit that is not in force, as
// with false and 5, where the 5 must not reach the text.
void Reapply(Action& action, bool hasLimit, std::int32_t limit) {
    action.Settings.Reapply = true;
    action.Settings.HasReapplyLimit = hasLimit;
    action.Settings.ReapplyLimit = limit;
}

// The count is fixed at 2, which is the 2 in "active count of action <= 2" below. The interval is
// a stored choice and not a duration: the rows below expect 8 to read as an hour and 15 as two
// days.
void Retry(Action& action, RetryWaitBehavior behavior, std::int32_t interval) {
    action.Settings.HasRetry = true;
    action.Settings.RetryCount = 2;
    action.Settings.RetryWaitBehavior = behavior;
    action.Settings.RetryWaitInterval = interval;
}

// The reapply limit appears as limit plus one under a strict comparison: 0 gives "< 1" and 4 gives
// "< 5". The retry count is used as it stands with "<=".
TEST(RepetitionClauses, CountsAndLimits) {
    ExpectClauses({
        {"no retries", MakeRetryCountRelevance, nullptr, "active count of action <= 0"},
        {"no reapplication", MakeReapplyLimitRelevance, nullptr,
         "first active count of action < 1"},
        {"limit 0 reads like no reapplication", MakeReapplyLimitRelevance,
         [](Action& a) { Reapply(a, true, 0); }, "first active count of action < 1"},
        {"reapplication without a limit", MakeReapplyLimitRelevance,
         [](Action& a) { Reapply(a, false, 5); }, "true"},
        {"reapply count keeps a true limit", MakeReapplyCountRelevance,
         [](Action& a) { Reapply(a, false, 5); }, "(active count of action > 0) OR (true)"},
        {"reapply count without reapplication", MakeReapplyCountRelevance, nullptr,
         "(active count of action > 0) OR (first active count of action < 1)"},
        {"retry or reapply with both", MakeRetryOrReapplyRelevance,
         [](Action& a) {
             // Both settings are needed for the two-sided text: the limit 4 makes the "< 5" side
             // and the retry count 2 the "<= 2" side.
             Reapply(a, true, 4);
             Retry(a, RetryWaitBehavior::WaitForReboot, 0);
         },
         "(first active count of action < 5) OR ((active count of action > 0) AND (active count "
         "of action <= 2))"},
    });
}

// The first row sets a behaviour of 7 but no retry, and still expects "true": the behaviour
// matters only once retries are on. The other rows share two opening alternatives, no active count
// yet and no start time, so that a wait applies only after a run has begun.
TEST(RepetitionClauses, WaitBetweenRetries) {
    ExpectClauses({
        {"no retries, whatever the behaviour", MakeRetryWaitRelevance,
         [](Action& a) { a.Settings.RetryWaitBehavior = static_cast<RetryWaitBehavior>(7); },
         "true"},
        {"until a reboot", MakeRetryWaitRelevance,
         [](Action& a) { Retry(a, RetryWaitBehavior::WaitForReboot, 8); },
         "(active count of action = 0) OR (not exists active start time of action) OR (boot time "
         "of operating system > active start time of action)"},
        {"for an hour", MakeRetryWaitRelevance,
         [](Action& a) { Retry(a, RetryWaitBehavior::WaitForInterval, 8); },
         "(active count of action = 0) OR (not exists active start time of action) OR ((now - "
         "active start time of action) > (hour))"},
        {"for two days, leading blank kept", MakeRetryWaitRelevance,
         [](Action& a) { Retry(a, RetryWaitBehavior::WaitForInterval, 15); },
         "(active count of action = 0) OR (not exists active start time of action) OR ((now - "
         "active start time of action) > ( 2 * day))"},
    });
}

// Unlike the value 7 in the table above, the unknown behaviour comes with retries switched on
// here, so it has to be refused and not read as one of the known waits.
TEST(RepetitionClauses, UnknownWaitBehaviourIsARequirementFailure) {
    Action action = MakeLegacyTestAction();
    Retry(action, static_cast<RetryWaitBehavior>(2), 8);
    try {
        (void)MakeRetryWaitRelevance(action);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and GoogleTest reports it as a failure.
        ADD_FAILURE() << "no RequirementFailure";
    } catch (const RequirementFailure& failure) {
        const std::string message = failure.what();
        // Two fragments are looked for instead of the whole message, so the rest of its wording
        // may change; the message is printed when one is absent.
        EXPECT_NE(message.find("ActionLegacyMIME"), std::string::npos) << message;
        EXPECT_NE(message.find("(action.Settings().retryWaitBehavior == "
                               "RetryWaitBehaviorWaitForInterval)"),
                  std::string::npos)
            << message;
    }
}

// The whose clause needs both its flag and a text, and the first two rows each leave one of them
// out.
TEST(UserClauses, WhoseAndLoggedOnUser) {
    ExpectClauses({
        {"whose without text", MakeWhoseRelevance, [](Action& a) { a.Settings.HasWhose = true; },
         "true"},
        {"whose text not in force", MakeWhoseRelevance,
         [](Action& a) { a.WhoseRelevance = "exists file \"x\""; }, "true"},
        {"no requirement", MakeActiveUserRelevance, nullptr, "true"},
        {"a user logged on", MakeActiveUserRelevance,
         [](Action& a) { a.Settings.ActiveUserRequirement = ActiveUserRequirement::RequireUser; },
         "exists current user"},
        {"unknown requirement", MakeActiveUserRelevance,
         [](Action& a) {
             // No named requirement is expected to match 3, so it takes the default branch and
             // adds no condition.
             a.Settings.ActiveUserRequirement = static_cast<ActiveUserRequirement>(3);
         },
         "true"},
    });
}

}  // namespace
