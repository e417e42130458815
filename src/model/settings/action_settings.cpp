/*
 * Computes values that depend on several action settings: absolute times from an issue time and an
 * offset, the post-action message with its default wording, and the deadline fields derived from
 * postponement and timeout. The getters leave the settings unchanged; DeriveDeadlines and
 * EnsureLocks modify them in place.
 */
#include "model/settings/action_settings.h"

#include "foundation/templates/format_override.h"

namespace {

constexpr std::string_view kRestartText =
    "Your system administrator is requesting that you restart your computer.  Please save any "
    "unsaved work and then take this action to restart your computer.";
constexpr std::string_view kRestartTitle = "Restart Now";
constexpr std::string_view kShutdownText =
    "Your system administrator is requesting that you shutdown your computer.  Please save any "
    "unsaved work and then take this action to shutdown your computer.";
constexpr std::string_view kShutdownTitle = "Shutdown Now";

DateTime AdvancedBy(const DateTime& issueTime, TimeInterval offset) {
    DateTime result = issueTime;
    // Offsets are in microseconds and the division drops the fraction: 1'500'000 adds 1 second and
    // -1'500'000 adds -1.
    result.AddSeconds(offset / 1'000'000);
    return result;
}

std::string TextOrDefault(const std::optional<std::string>& text, PostActionBehavior behavior,
                          std::string_view shutdownDefault, std::string_view restartDefault) {
    // Presence decides, not content: a set but empty text is returned as it is. Only the default
    // wording goes through the override lookup.
    if (text) return *text;
    const std::string_view fallback =
        behavior == PostActionBehavior::Shutdown ? shutdownDefault : restartDefault;
    return std::string(FormatText(ResolveFormatText(fallback)).view());
}

// The postponement when set, else the timeout when set, else key 0.
std::int32_t FirstSetInterval(const std::optional<std::int32_t>& postponement,
                              const std::optional<std::int32_t>& timeout) {
    return postponement.value_or(timeout.value_or(0));
}

ActionDeadlineBehavior BehaviorForTimeout(const std::optional<std::int32_t>& timeout) {
    // Only whether a timeout is set matters; key 0 counts as set.
    return timeout ? ActionDeadlineBehavior::RunAutomatically : ActionDeadlineBehavior::ForceToRun;
}

}  // namespace

DateTime ActionSettings::GetStartDateTime(const DateTime& issueTime) const {
    return AdvancedBy(issueTime, StartDateTimeOffset);
}

DateTime ActionSettings::GetEndDateTime(const DateTime& issueTime) const {
    return AdvancedBy(issueTime, EndDateTimeOffset);
}

DateTime ActionSettings::GetDeadline(const DateTime& issueTime) const {
    return AdvancedBy(issueTime, DeadlineOffset);
}

std::string ActionSettings::GetPostActionMessageText() const {
    return TextOrDefault(PostActionText, PostActionBehavior, kShutdownText, kRestartText);
}

std::string ActionSettings::GetPostActionMessageTitle() const {
    return TextOrDefault(PostActionTitle, PostActionBehavior, kShutdownTitle, kRestartTitle);
}

// Overwrites the deadline fields whatever they held. A timeout of 8 with no postponement gives
// RunAutomatically and interval 8; adding a postponement of 5 changes the interval to 5 but not
// the behaviour. With neither set, the result is ForceToRun and key 0, not the struct's defaults.
void ActionSettings::DeriveDeadlines() {
    DeadlineType = PreActionDeadlineType::Interval;
    DeadlineBehavior = BehaviorForTimeout(MessageTimeoutInterval);
    DeadlineInterval = FirstSetInterval(MessagePostponementInterval, MessageTimeoutInterval);
    PostActionDeadlineBehavior = BehaviorForTimeout(PostActionTimeoutInterval);
    PostActionDeadlineInterval =
        FirstSetInterval(PostActionPostponementInterval, PostActionTimeoutInterval);
}

void ActionSettings::EnsureLocks() {
    // An existing record is kept with its values, so repeated calls are harmless.
    if (!Locks) Locks.emplace();
}
