/*
 * Builds the clauses that limit how often an action runs again and how long it waits before a
 * retry. The retry count and the reapply limit are the two basic clauses, and the combined
 * builders call them and join the texts, so a change to either basic clause also alters the
 * combinations. The retry wait stands apart and reads only the retry settings.
 */
#include "foundation/base/number_text.h"
#include "foundation/log/requirement.h"
#include "foundation/templates/message_template.h"
#include "model/settings/action_message_time_interval.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"

namespace {

constexpr const char* kSource = "Shared\\Database\\Propagation\\ActionLegacyMIME";

}  // namespace

RelevanceText MakeRetryCountRelevance(const Action& action) {
    const ActionSettings& settings = action.Settings;
    if (!settings.HasRetry) return RelevanceText("active count of action <= 0");
    // The count is written as unsigned: a stored -1 would appear as 4294967295.
    return FormatText(
        LiteralFormatText("active count of action <= {retryCount}")
            .Append(FormatDecimalUInt32(static_cast<std::uint32_t>(settings.RetryCount), 1)));
}

RelevanceText MakeReapplyLimitRelevance(const Action& action) {
    const ActionSettings& settings = action.Settings;
    if (!settings.Reapply) return RelevanceText("first active count of action < 1");
    // Reapplication without a limit puts no bound on the count.
    if (!settings.HasReapplyLimit) return RelevanceText("true");
    // Wraps like the client's own unsigned count.
    const std::uint32_t bound = static_cast<std::uint32_t>(settings.ReapplyLimit) + 1U;
    // A limit of 0 gives "< 1", the same clause as with reapplication switched off.
    return FormatText(LiteralFormatText("first active count of action < {reapplyLimit}")
                          .Append(FormatDecimalUInt32(bound, 1)));
}

RelevanceText MakeReapplyCountRelevance(const Action& action) {
    return OrRelevance("active count of action > 0", MakeReapplyLimitRelevance(action).view());
}

// With neither retry nor reapplication the second half asks for a count both above 0 and at most
// 0, which cannot hold, so the first run alone is left.
RelevanceText MakeRetryOrReapplyRelevance(const Action& action) {
    const RelevanceText retried =
        AndRelevance("active count of action > 0", MakeRetryCountRelevance(action).view());
    return OrRelevance(MakeReapplyLimitRelevance(action).view(), retried.view());
}

RelevanceText MakeRetryWaitRelevance(const Action& action) {
    const ActionSettings& settings = action.Settings;
    if (!settings.HasRetry) return RelevanceText("true");
    // Both texts begin with the same two alternatives, which let the action through when it has
    // not yet run or has no start time to measure from.
    switch (settings.RetryWaitBehavior) {
        case RetryWaitBehavior::WaitForReboot:
            return RelevanceText(
                "(active count of action = 0) OR (not exists active start time of action) OR "
                "(boot time of operating system > active start time of action)");
        case RetryWaitBehavior::WaitForInterval:
            return FormatText(
                LiteralFormatText(
                    "(active count of action = 0) OR (not exists active start time of action) OR "
                    "((now - active start time of action) > ({retryDelay}))")
                    .Append(ActionMessageTimeIntervalText(settings.RetryWaitInterval)));
    }
    // Reached only when the stored behaviour matches neither case. No return follows, so the
    // function relies on this call not coming back.
    FailRequirement(kSource, __LINE__,
                    "action.Settings().retryWaitBehavior == RetryWaitBehaviorWaitForInterval");
}
