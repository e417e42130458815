/*
 * Reads an action preset from XML into action settings. A table maps each known child name to a
 * small function that converts the text and stores it in one setting. ReadActionPreset runs the
 * children through that table in document order into a fresh settings object, derives the
 * deadlines once all are read, and only then replaces the caller's settings. Children with unknown
 * names are skipped.
 */
#include "model/presets/action_preset_reader.h"

#include <cstdint>
#include <string_view>

#include "model/settings/action_message_time_interval.h"
#include "model/settings/unparsable_action_settings.h"
#include "model/settings/xml_int32.h"

namespace {

using Apply = void (*)(ActionSettings&, const XMLElement&);

// Only the exact text "1" is true; "true" and an empty element both read as false.
bool Boolean(const XMLElement& element) { return element.GetText() == "1"; }

// The template argument selects the exception type for presets, UnparsableActionSettings.
std::int32_t Integer(const XMLElement& element) {
    return ReadInt32Text<UnparsableActionSettings>(element);
}

// Turns whole seconds into microseconds. The cast comes before the multiplication because 3600
// seconds are already 3600000000 microseconds, too many for 32 bits.
TimeInterval Seconds(const XMLElement& element) {
    return static_cast<TimeInterval>(Integer(element)) * 1'000'000;
}

TimeOfDay SecondOfDay(const XMLElement& element) {
    TimeOfDay time;
    time.SetFromSeconds(static_cast<std::uint32_t>(Integer(element)));
    return time;
}

// These settings hold a number looked up by the interval's name, not a duration as Seconds gives.
std::int32_t IntervalKey(const XMLElement& element) {
    return ActionMessageTimeIntervalFromName(element.GetText());
}

std::string Text(const XMLElement& element) { return ReadXMLElementText(element); }

// Looks for the words anywhere in the text and by exact case, so "restart" in lower case gives
// Nothing, as does an empty text.
PostActionBehavior BehaviorOfText(std::string_view text) {
    // Shutdown wins when both words occur.
    if (text.find("Shutdown") != std::string_view::npos) return PostActionBehavior::Shutdown;
    if (text.find("Restart") != std::string_view::npos) return PostActionBehavior::Restart;
    return PostActionBehavior::Nothing;
}

// One child name and the function that applies such a child to the settings.
struct PresetElement {
    std::string_view name;
    Apply apply;
};

using S = ActionSettings&;
using E = const XMLElement&;

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Some settings have two names, such as "startTime" and "beginDateAbsoluteDay"; when a
// preset holds both, the later child wins. An empty "whoseRelation" is stored as "matches".
constexpr PresetElement kElements[] = {
    {"hasMessage", [](S s, E e) { s.ShowUI = Boolean(e); }},
    {"messageTitle", [](S s, E e) { s.Title = Text(e); }},
    {"messageText", [](S s, E e) { s.Text = Text(e); }},
    {"messageShowActionButton", [](S s, E e) { s.ShowActionButton = Boolean(e); }},
    {"messageShowCancelButton", [](S s, E e) { s.ShowCancelButton = Boolean(e); }},
    {"hasTimeRange", [](S s, E e) { s.HasTimeRange = Boolean(e); }},
    {"beginTimeSecondOfDay", [](S s, E e) { s.TimeRangeStart = SecondOfDay(e); }},
    {"endTimeSecondOfDay", [](S s, E e) { s.TimeRangeEnd = SecondOfDay(e); }},
    {"hasStartTime", [](S s, E e) { s.HasStartTime = Boolean(e); }},
    {"hasDateRange", [](S s, E e) { s.HasStartTime = Boolean(e); }},
    {"startTime", [](S s, E e) { s.StartDateTimeOffset = Seconds(e); }},
    {"beginDateAbsoluteDay", [](S s, E e) { s.StartDateTimeOffset = Seconds(e); }},
    {"hasEndTime", [](S s, E e) { s.HasEndTime = Boolean(e); }},
    {"hasExpirationTime", [](S s, E e) { s.HasEndTime = Boolean(e); }},
    {"endTime", [](S s, E e) { s.EndDateTimeOffset = Seconds(e); }},
    {"expirationTime", [](S s, E e) { s.EndDateTimeOffset = Seconds(e); }},
    {"activeUserRequirement",
     [](S s, E e) { s.ActiveUserRequirement = ParseActiveUserRequirement(e); }},
    {"hasWhose", [](S s, E e) { s.HasWhose = Boolean(e); }},
    {"whoseQuestionID", [](S s, E e) { s.WhoseQuestionID = Integer(e); }},
    {"whoseRelation",
     [](S s, E e) { s.WhoseRelation = e.GetText().empty() ? "matches" : Text(e); }},
    {"whoseValue", [](S s, E e) { s.WhoseValue = Text(e); }},
    {"reapply",
     [](S s, E e) {
         s.Reapply = Boolean(e);
         // This is the only entry that writes the reapply interval flag, and it clears it whatever
         // the value of "reapply" is.
         s.HasReapplyInterval = false;
     }},
    {"hasReapplyLimit", [](S s, E e) { s.HasReapplyLimit = Boolean(e); }},
    {"reapplyLimit", [](S s, E e) { s.ReapplyLimit = Integer(e); }},
    {"retry", [](S s, E e) { s.HasRetry = Boolean(e); }},
    {"retryCount", [](S s, E e) { s.RetryCount = Integer(e); }},
    {"retryWaitBehavior", [](S s, E e) { s.RetryWaitBehavior = ParseRetryWaitBehavior(e); }},
    {"retryDelay", [](S s, E e) { s.RetryWaitInterval = IntervalKey(e); }},
    {"postActionBehavior", [](S s, E e) { s.PostActionBehavior = BehaviorOfText(e.GetText()); }},
    {"hasTemporalDistribution", [](S s, E e) { s.HasTemporalDistribution = Boolean(e); }},
    {"temporalDistribution", [](S s, E e) { s.TemporalDistribution = Seconds(e); }},
    {"messagePostponementInterval",
     [](S s, E e) { s.MessagePostponementInterval = IntervalKey(e); }},
    {"messageTimeoutInterval", [](S s, E e) { s.MessageTimeoutInterval = IntervalKey(e); }},
    {"hasRunningMessage", [](S s, E e) { s.HasRunningMessage = Boolean(e); }},
    {"runningMessageTitle", [](S s, E e) { s.Title = Text(e); }},
    {"runningMessageText", [](S s, E e) { s.RunningMessageText = Text(e); }},
    {"restartShutdownAllowCancel", [](S s, E e) { s.PostActionAllowCancel = Boolean(e); }},
    {"restartShutdownPostponementInterval",
     [](S s, E e) { s.PostActionPostponementInterval = IntervalKey(e); }},
    {"forceRestartShutdownInterval",
     [](S s, E e) { s.PostActionTimeoutInterval = IntervalKey(e); }},
    {"restartShutdownMessageTitle", [](S s, E e) { s.PostActionTitle = Text(e); }},
    {"restartShutdownMessageText", [](S s, E e) { s.PostActionText = Text(e); }},
    // Known names that change nothing.
    {"endDateAbsoluteDay", [](S, E) {}},
    {"postActionDelay", [](S, E) {}},
};

// Compares names by exact case and returns null for an unknown one. The pointer leads into the
// constant table, so it stays valid.
const PresetElement* Find(std::string_view name) {
    for (const PresetElement& element : kElements) {
        if (element.name == name) return &element;
    }
    return nullptr;
}

}  // namespace

// Replaces the settings as a whole: whatever the preset does not mention ends up with its default,
// not with the caller's previous value.
void ReadActionPreset(const XMLElement& element, ActionSettings& settings) {
    // Reading into a separate object leaves the caller's settings unchanged when a conversion
    // throws halfway.
    ActionSettings read;
    for (const XMLElement& child : element.GetChildren()) {
        // A repeated child is applied again, so its last value stays.
        if (const PresetElement* known = Find(child.GetName())) known->apply(read, child);
    }
    // Must follow the loop, because the children may come in any order and the values must be
    // complete first.
    read.DeriveDeadlines();
    settings = std::move(read);
}
