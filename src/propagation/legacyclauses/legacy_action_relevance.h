#pragma once
// The relevance clauses that state an action's conditions in the legacy action message:
// each builder reads the action record and returns a new UTF-8 relevance text, "true"
// for a setting that is not in force. They keep no state and change nothing in the
// record. Exceptions of the template engine and the text operations pass through; a
// retry wait behaviour other than interval or reboot is a RequirementFailure. Any thread.

#include <cstdint>
#include <optional>

#include "foundation/grammar/version_number.h"
#include "language/relevance/relevance_composition.h"
#include "propagation/actionrecord/action.h"

// The whose clause, when the settings ask for one and it is not empty.
RelevanceText MakeWhoseRelevance(const Action& action);
// "exists current user" or "not exists current user".
RelevanceText MakeActiveUserRelevance(const Action& action);

// How often the action may run again after a failure: its retry count, or none.
RelevanceText MakeRetryCountRelevance(const Action& action);
// How often the action may be reapplied: once without reapplication, the limit plus one
// with a limit, without bound otherwise.
RelevanceText MakeReapplyLimitRelevance(const Action& action);
// The reapply limit, or true once the action has been active.
RelevanceText MakeReapplyCountRelevance(const Action& action);
// The reapply limit, or the retry count of an action that has been active.
RelevanceText MakeRetryOrReapplyRelevance(const Action& action);
// The wait between retries: until a reboot, or for the wait interval.
RelevanceText MakeRetryWaitRelevance(const Action& action);

// The start and end moments (issue time plus the offset's whole seconds) against the
// registration server's time.
RelevanceText MakeStartTimeRelevance(const Action& action);
RelevanceText MakeEndTimeRelevance(const Action& action);
// The time-of-day window (across midnight when it ends before it starts) and the days
// of the week.
RelevanceText MakeTimeWindowRelevance(const Action& action);

// "exists site ..." for an action of a custom site.
RelevanceText MakeCustomSiteRelevance(const Action& action);
// The custom-site clause joined with the targeting text, except for group components
// and computer-ID targeting.
RelevanceText MakeSiteTargetingRelevance(const Action& action);
// "not locked of action lock state" unless the action is exempt from locking.
RelevanceText MakeLockRelevance(const Action& action);

// The lowest client version that runs the action's shell script; the zero version (four
// parts 0) for another script type or a script with a syntax error. Other parser
// failures pass through.
[[nodiscard]] VersionNumber GetRequiredClientVersion(const Action& action);
RelevanceText MakeClientVersionRelevance(const Action& action);

// A clause that holds while the action has not succeeded; the ID, when given, names the
// action in the run-to-completion form.
RelevanceText MakeSuccessCriteriaRelevance(const Action& action, std::optional<ActionID> actionID);
// Periodic reapplication, or reapplication while the action has not succeeded.
RelevanceText MakeReapplyIntervalRelevance(const Action& action);
// The success clause of the action-analysis message.
RelevanceText MakeAnalysisSuccessRelevance(const Action& action);
