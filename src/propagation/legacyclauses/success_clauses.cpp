/*
 * Builds the clauses that tell whether an action has succeeded and whether it may run again.
 * MakeSuccessCriteriaRelevance picks the criteria text, and the reapply and analysis clauses wrap
 * that text in conditions on the action's state. The optional ID decides how the text refers to
 * the action: the reapply clauses leave it out, while the analysis clause names the action by its
 * ID. The ID affects only the run-to-completion criteria.
 */
#include <string>

#include "foundation/base/number_text.h"
#include "foundation/grammar/interval_language.h"
#include "foundation/templates/message_template.h"
#include "language/actions/action_script_lines.h"
#include "language/relevance/relevance_string.h"
#include "model/kinds/action_script_types.h"
#include "model/settings/action_message_time_interval.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"

namespace {

// Holds while the client has not yet passed the script's last line. Without an ID the
// pieces meet directly, which leaves two blanks where the ID would stand.
RelevanceText MakeRunToCompletionRelevance(const ActionScript& script,
                                           std::optional<ActionID> actionID) {
    // The line comparison is made for shell scripts only; for another script type this criterion
    // never holds.
    if (!IsShellMendule(script)) return RelevanceText("false");
    const std::string id = actionID ? FormatActionID(*actionID) : std::string();
    std::string text = "not exists active line number of action ";
    text += id;
    text += " or active line number of action ";
    text += id;
    text += " <= ";
    // Blank lines are not counted, so a script of three commands and one blank line gives "<= 3".
    text += FormatDecimalUInt32(CountActionScriptLines(script.ScriptText), 1).view();
    return RelevanceText(text);
}

// While the action is running or waiting to run again, its success criteria decide; otherwise it
// is due when it has never completed or when the interval has passed since it did.
RelevanceText MakePeriodicReapplyRelevance(const Action& action) {
    // The setting is a stored choice that is converted to a duration before it is written: 1
    // becomes "00:02:00".
    const RelevanceText interval =
        QuoteRelevanceString(FormatTimeIntervalText(ActionMessageTimeIntervalToTimeInterval(
                                                        action.Settings.ReapplyInterval))
                                 .view());
    const RelevanceText due = FormatText(
        LiteralFormatText("(not exists complete time of action) OR (now - complete time of "
                          "action > time interval {periodicReapplyInterval})")
            .Append(interval));
    // Pending alone is not enough: an action that is pending but has never run goes to the due
    // branch.
    const RelevanceText running = OrRelevance(
        "active of action", AndRelevance("pending of action", "active count of action > 0").view());
    return IfThenElseRelevance(
        running.view(), MakeSuccessCriteriaRelevance(action, std::nullopt).view(), due.view());
}

}  // namespace

// An option outside the named ones reads as custom, so a new enumerator would silently use the
// custom text until it gets a case here.
RelevanceText MakeSuccessCriteriaRelevance(const Action& action, std::optional<ActionID> actionID) {
    switch (action.Criteria.Option) {
        case SuccessCriteriaOption::OriginalRelevance:
            return RelevanceText(action.GetRelevance());
        case SuccessCriteriaOption::RunToCompletion:
            return MakeRunToCompletionRelevance(action.GetActionScript(), actionID);
        default:
            return RelevanceText(action.Criteria.CustomRelevance);
    }
}

// The interval is looked at first, so a periodic action gets the conditional clause even when its
// criteria are the original relevance.
RelevanceText MakeReapplyIntervalRelevance(const Action& action) {
    if (action.Settings.HasReapplyInterval) return MakePeriodicReapplyRelevance(action);
    if (action.Criteria.Option == SuccessCriteriaOption::OriginalRelevance)
        return RelevanceText("true");
    // The blank before the first closing bracket is part of the expected text.
    return FormatText(LiteralFormatText("(active count of action = 0 ) OR (active of action) OR "
                                        "({successCriteria})")
                          .Append(MakeSuccessCriteriaRelevance(action, std::nullopt)));
}

// With the original relevance as criteria, both branches of the conditional would hold the same
// text, so it is returned directly.
RelevanceText MakeAnalysisSuccessRelevance(const Action& action) {
    if (action.Criteria.Option == SuccessCriteriaOption::OriginalRelevance)
        return RelevanceText(action.GetRelevance());
    const RelevanceText activated =
        FormatText(LiteralFormatText("0 < first active count of action {aid}")
                       .Append(FormatActionID(action.ID)));
    // Before the first activation the action's own relevance is used, since the run-based criteria
    // say nothing useful about an action that has not started.
    return IfThenElseRelevance(activated.view(),
                               MakeSuccessCriteriaRelevance(action, action.ID).view(),
                               RelevanceText(action.GetRelevance()).view());
}
