/*
 * Renders the fields of ActionSettings as text and pairs each rendering with the text expected of
 * a freshly built object. Small helpers turn booleans, integers, enumerations, optionals, times,
 * day sets and lock records into strings, and ActionSettingsDefaultRows binds them to fields as
 * callable rows. A caller walks the rows and compares row.actual(settings) with row.expected, or,
 * as DifferingFields does, compares the renderings of two objects and ignores the expected text.
 * No state is kept between calls; the table is built anew each time.
 */
#pragma once
// Test support: every field of ActionSettings with the text of its exact default, so
// that the tests of the defaults and of the readers share one table.

#include <functional>
#include <string>
#include <vector>

#include "model/settings/action_settings.h"

// Because both sides of a comparison are plain text, fields of quite different types fit one
// table, and a failed check prints readable values.
struct ActionSettingsDefaultRow {
    const char* field;
    // Must be written in the exact format that actual produces, including "null" for an absent
    // optional and quotes where the renderer adds them.
    std::string expected;
    // Reads the field from whichever settings object is passed in, so one row serves for checking
    // defaults and for comparing two objects.
    std::function<std::string(const ActionSettings&)> actual;
};

inline std::string BoolText(bool value) { return value ? "true" : "false"; }

// Takes scoped enumerations as well as integers: the explicit cast is what lets
// ActionDeadlineBehavior::RunAutomatically come out as "1", since a scoped enumeration doesn't
// convert by itself.
template <typename Integer>
std::string IntegerText(Integer value) {
    return std::to_string(static_cast<long long>(value));
}

// Calls describe only when a value is present. An engaged lock record with no flag set therefore
// gives an empty string, while an absent record gives "null".
template <typename T, typename Describe>
std::string OptionalText(const std::optional<T>& value, Describe describe) {
    return value ? describe(*value) : "null";
}

inline std::string TimeOfDayText(const TimeOfDay& time) {
    // The std::string copy is made before the temporary returned by FormatTimeOfDay is destroyed,
    // so the result doesn't depend on the temporary's view.
    return std::string(FormatTimeOfDay(time).view());
}

// A std::set iterates in ascending order, so the text doesn't depend on insertion order: inserting
// 6 and then 0 still gives "0,6". An empty set gives an empty string.
inline std::string DaysText(const std::set<std::int32_t>& days) {
    std::string text;
    for (std::int32_t day : days) {
        if (!text.empty()) text += ',';
        text += std::to_string(day);
    }
    return text;
}

// The names of the set flags, joined by ",".
inline std::string SetLockNames(const ActionSettingsLocks& locks) {
    std::string text;
    for (const ActionSettingsLockFlag& flag : ActionSettingsLockFlags()) {
        // The member access in flag.flag binds first, so this applies the entry's member pointer
        // to locks.
        if (!(locks.*flag.flag)) continue;
        if (!text.empty()) text += ',';
        text += flag.name;
    }
    return text;
}

// The rows outlive this function, so the lambdas that use the local helpers capture them by copy;
// capturing by reference would leave the returned rows pointing at dead locals.
inline std::vector<ActionSettingsDefaultRow> ActionSettingsDefaultRows() {
    using S = const ActionSettings&;
    // A generic lambda wraps the template so that it can be handed to OptionalText as an ordinary
    // callable.
    const auto integer = [](auto value) { return IntegerText(value); };
    // The quotes keep a present text apart from an absent one: an empty PostActionText renders as
    // two quote characters, an absent one as the bare word null.
    const auto text = [](const std::string& value) { return "\"" + value + "\""; };
    const auto dateTime = [](const DateTime& value) {
        return std::string(FormatDateTime(value).view());
    };
    // Row order is also the order in which DifferingFields reports. A field added to
    // ActionSettings needs a row here, or neither the default checks nor DifferingFields will
    // notice it.
    return {
        {"ShowUI", "false", [](S s) { return BoolText(s.ShowUI); }},
        {"Title", "", [](S s) { return s.Title; }},
        {"Text", "", [](S s) { return s.Text; }},
        {"AskToSaveWork", "false", [](S s) { return BoolText(s.AskToSaveWork); }},
        {"ShowActionButton", "false", [](S s) { return BoolText(s.ShowActionButton); }},
        {"ShowCancelButton", "false", [](S s) { return BoolText(s.ShowCancelButton); }},
        {"DeadlineBehavior", "1", [=](S s) { return integer(s.DeadlineBehavior); }},
        {"DeadlineType", "0", [=](S s) { return integer(s.DeadlineType); }},
        {"DeadlineInterval", "14", [=](S s) { return integer(s.DeadlineInterval); }},
        {"DeadlineOffset", "86400000000", [=](S s) { return integer(s.DeadlineOffset); }},
        {"ShowConfirmation", "false", [](S s) { return BoolText(s.ShowConfirmation); }},
        {"ConfirmationText", "", [](S s) { return s.ConfirmationText; }},
        {"MessagePostponementInterval", "null",
         [=](S s) { return OptionalText(s.MessagePostponementInterval, integer); }},
        {"MessageTimeoutInterval", "null",
         [=](S s) { return OptionalText(s.MessageTimeoutInterval, integer); }},
        {"ActiveUserRequirement", "0", [=](S s) { return integer(s.ActiveUserRequirement); }},
        {"ActiveUserType", "0", [=](S s) { return integer(s.ActiveUserType); }},
        {"UIGroupConstraints", "S:Win9x,S:WinNT,L:Administrators",
         [](S s) { return FormatUIGroupConstraint(s.UIGroupConstraints); }},
        {"HasTimeRange", "false", [](S s) { return BoolText(s.HasTimeRange); }},
        {"TimeRangeStart", "01:00:00", [](S s) { return TimeOfDayText(s.TimeRangeStart); }},
        {"TimeRangeEnd", "02:59:00", [](S s) { return TimeOfDayText(s.TimeRangeEnd); }},
        {"HasStartTime", "false", [](S s) { return BoolText(s.HasStartTime); }},
        {"StartDateTimeOffset", "0", [=](S s) { return integer(s.StartDateTimeOffset); }},
        {"StartDateTime", "null", [=](S s) { return OptionalText(s.StartDateTime, dateTime); }},
        {"HasEndTime", "true", [](S s) { return BoolText(s.HasEndTime); }},
        {"EndDateTimeOffset", "172800000000", [=](S s) { return integer(s.EndDateTimeOffset); }},
        {"EndDateTime", "null", [=](S s) { return OptionalText(s.EndDateTime, dateTime); }},
        {"HasDayOfWeekConstraint", "false", [](S s) { return BoolText(s.HasDayOfWeekConstraint); }},
        {"DaysOfWeek", "0,6", [](S s) { return DaysText(s.DaysOfWeek); }},
        {"UseUTCTime", "false", [](S s) { return BoolText(s.UseUTCTime); }},
        {"HasWhose", "false", [](S s) { return BoolText(s.HasWhose); }},
        {"WhoseProperty", "", [](S s) { return s.WhoseProperty; }},
        {"WhoseRelation", "matches", [](S s) { return s.WhoseRelation; }},
        {"WhoseValue", "", [](S s) { return s.WhoseValue; }},
        {"WhoseQuestionID", "null", [=](S s) { return OptionalText(s.WhoseQuestionID, integer); }},
        {"PreActionCacheDownload", "false", [](S s) { return BoolText(s.PreActionCacheDownload); }},
        {"Reapply", "false", [](S s) { return BoolText(s.Reapply); }},
        {"HasReapplyInterval", "false", [](S s) { return BoolText(s.HasReapplyInterval); }},
        {"HasReapplyLimit", "true", [](S s) { return BoolText(s.HasReapplyLimit); }},
        {"ReapplyLimit", "3", [=](S s) { return integer(s.ReapplyLimit); }},
        {"ReapplyInterval", "6", [=](S s) { return integer(s.ReapplyInterval); }},
        {"HasRetry", "false", [](S s) { return BoolText(s.HasRetry); }},
        {"RetryCount", "3", [=](S s) { return integer(s.RetryCount); }},
        {"RetryWaitBehavior", "0", [=](S s) { return integer(s.RetryWaitBehavior); }},
        {"RetryWaitInterval", "8", [=](S s) { return integer(s.RetryWaitInterval); }},
        {"HasTemporalDistribution", "false",
         [](S s) { return BoolText(s.HasTemporalDistribution); }},
        {"TemporalDistribution", "300000000", [=](S s) { return integer(s.TemporalDistribution); }},
        {"HasRunningMessage", "false", [](S s) { return BoolText(s.HasRunningMessage); }},
        {"RunningMessageText", "", [](S s) { return s.RunningMessageText; }},
        {"ContinueOnErrors", "true", [](S s) { return BoolText(s.ContinueOnErrors); }},
        {"PostActionBehavior", "0", [=](S s) { return integer(s.PostActionBehavior); }},
        {"PostActionAllowCancel", "false", [](S s) { return BoolText(s.PostActionAllowCancel); }},
        {"PostActionDeadlineBehavior", "1",
         [=](S s) { return integer(s.PostActionDeadlineBehavior); }},
        {"PostActionDeadlineInterval", "14",
         [=](S s) { return integer(s.PostActionDeadlineInterval); }},
        {"PostActionTitle", "null", [=](S s) { return OptionalText(s.PostActionTitle, text); }},
        {"PostActionText", "null", [=](S s) { return OptionalText(s.PostActionText, text); }},
        {"PostActionPostponementInterval", "null",
         [=](S s) { return OptionalText(s.PostActionPostponementInterval, integer); }},
        {"PostActionTimeoutInterval", "null",
         [=](S s) { return OptionalText(s.PostActionTimeoutInterval, integer); }},
        {"IsOffer", "false", [](S s) { return BoolText(s.IsOffer); }},
        {"AnnounceOffer", "false", [](S s) { return BoolText(s.AnnounceOffer); }},
        {"OfferCategory", "", [](S s) { return s.OfferCategory; }},
        {"OfferDescriptionHTML", "", [](S s) { return s.OfferDescriptionHTML; }},
        {"Locks", "null", [](S s) { return OptionalText(s.Locks, SetLockNames); }},
    };
}

// "Field=value" for every field whose text differs between the two, joined by "; ".
inline std::string DifferingFields(const ActionSettings& base, const ActionSettings& actual) {
    std::string text;
    for (const ActionSettingsDefaultRow& row : ActionSettingsDefaultRows()) {
        const std::string value = row.actual(actual);
        // Equality is judged on the rendered text, so two values count as the same whenever their
        // renderer gives the same string.
        if (value == row.actual(base)) continue;
        // The separator goes in front of all but the first entry. With Title changed to A and
        // HasRetry to true the result is "Title=A; HasRetry=true"; with no difference it stays
        // empty.
        text += (text.empty() ? "" : "; ") + std::string(row.field) + "=" + value;
    }
    return text;
}
