/*
 * Fills an ActionSettings from the fields of a content object. One pass over the fields looks up
 * each name in a sorted table and runs its setter, which writes the settings directly or parks a
 * value in a Reading when it depends on other fields. After the pass the parked values are
 * combined: absolute times become offsets, the try count becomes the reapply settings, and the
 * retry fields decide whether retries are on. Lock flags come from a second pass. Deadlines are
 * derived last, unless the creation version keeps the stored ones.
 */
#include "model/settingsdb/action_settings_fields.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/grammar/version_number.h"
#include "foundation/text/numerals.h"
#include "model/settings/action_message_time_interval.h"
#include "model/settings/action_settings_enumerations.h"
#include "model/settings/ui_group_constraint.h"
#include "model/utility/sorted_name_table.h"

namespace {

constexpr TimeInterval kMicrosecondsPerSecond = 1'000'000;
constexpr TimeInterval kMicrosecondsPerMinute = 60 * kMicrosecondsPerSecond;
constexpr std::int64_t kSecondsPerDay = 86'400;
// Content created by this version or later keeps its deadline fields as stored.
constexpr VersionNumber kStoredDeadlinesVersion{{7, 0, 0, 0}, 4};

// The state of one reading: the settings being filled and the values that later steps
// combine. Views point into the content object, which outlives the reading.
struct Reading {
    Reading(ActionSettings& s, DateTime& reference) : settings(s), referenceTime(reference) {}

    ActionSettings& settings;
    DateTime& referenceTime;
    // The absolute times wait here because "ReferenceTime" may come after them in the object.
    std::optional<DateTime> deadline;
    std::optional<DateTime> start;
    std::optional<DateTime> end;
    std::optional<std::string_view> creationVersion;
    // Parsed only when "TryCount" is present and not 1; otherwise its text is never looked at.
    std::optional<std::string_view> reapplyInterval;
    std::optional<std::string_view> tryCount;
    std::optional<std::string_view> retryDelay;
    std::optional<std::string_view> retryDelayRelevance;
};

bool Flag(std::string_view value) { return value == "Yes"; }

// Counts land in signed 32-bit settings.
std::int32_t Count(std::string_view value) {
    // The parser accepts values up to 4294967295, so 3000000000 gets past it and has to be stopped
    // before the cast makes it negative.
    const std::uint32_t count = ParseDecimalUInt32(value);
    if (count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        throw NumeralTooLarge();
    }
    return static_cast<std::int32_t>(count);
}

// Maps a delay in seconds to the key of a listed interval: "3600" gives the key of one hour, while
// "3601" gives 0. The largest input is about 4.3e15 microseconds, which fits in 64 bits.
std::int32_t IntervalKeyOfSeconds(std::string_view value) {
    return ActionMessageTimeIntervalFromTimeInterval(ParseDecimalUInt32(value) *
                                                     kMicrosecondsPerSecond);
}

// Seconds since 1970 as a UTC date and time of day; built from the day number, so no
// count of seconds overflows.
DateTime EpochTime(std::string_view value) {
    const std::uint64_t seconds = ParseDecimalUInt64(value);
    static const std::int64_t epochDay = Date{}.DayNumber();
    // The zone stays at zero; OffsetFrom later replaces it with the zone of the reference time.
    DateTime time;
    // For 1704106800 the division gives 19723 days and leaves 39600 seconds, which is 2024-01-01
    // at 11:00. The quotient stays below 2.2e14, so the cast to signed keeps its value.
    time.date.SetFromDayNumber(epochDay + static_cast<std::int64_t>(seconds / kSecondsPerDay));
    time.time.SetFromSeconds(static_cast<std::int64_t>(seconds % kSecondsPerDay));
    return time;
}

// Two decimal digits at a fixed position of "hh:mm-hh:mm".
std::uint8_t TimeRangePart(std::string_view value, std::size_t position) {
    // Two digits give at most 99, so the cast loses nothing. The caller checks the length first,
    // since substr throws past the end.
    return static_cast<std::uint8_t>(ParseDecimalUInt32(value.substr(position, 2)));
}

void ReadTimeRange(ActionSettings& settings, std::string_view value) {
    constexpr std::size_t kTimeRangeLength = 11;
    // Without this check "08:30-17:4" would read its last part as minute 4. Longer values pass,
    // and what follows the eleventh character is ignored.
    if (value.size() < kTimeRangeLength) throw MalformedTimeRangeField();
    settings.HasTimeRange = true;
    // Digits are taken at positions 0, 3, 6 and 9; the characters between are not examined, so
    // "08x30y17z45" reads as 08:30 to 17:45.
    settings.TimeRangeStart = TimeOfDay{TimeRangePart(value, 0), TimeRangePart(value, 3), 0};
    settings.TimeRangeEnd = TimeOfDay{TimeRangePart(value, 6), TimeRangePart(value, 9), 0};
}

// Looks for the seven abbreviations as substrings, so separators and order do not matter:
// "SatMonWedSun" gives 0, 1, 3 and 6. The field alone switches the constraint on; "mon" matches
// nothing and leaves it on with an empty set.
void ReadDaysOfWeek(ActionSettings& settings, std::string_view value) {
    constexpr unsigned kDaysInWeek = 7;
    settings.HasDayOfWeekConstraint = true;
    settings.DaysOfWeek.clear();
    for (unsigned day = 0; day < kDaysInWeek; ++day) {
        if (value.find(GetDayOfWeekAbbreviation(day)) != std::string_view::npos) {
            settings.DaysOfWeek.insert(static_cast<std::int32_t>(day));
        }
    }
}

// Serves the two "Force" fields, whose values are ignored. Setters run in field order, so a later
// field for the same setting replaces what is written here.
void ForcePostAction(ActionSettings& settings, PostActionBehavior behavior) {
    settings.PostActionBehavior = behavior;
    settings.PostActionDeadlineBehavior = ActionDeadlineBehavior::RunAutomatically;
}

using Apply = void (*)(Reading&, std::string_view);

// Sorted by the bytes of the names, for the binary search.
constexpr NamedValue<Apply> kSettingFields[] = {
    {"ActiveUserRelevance",
     [](Reading& r, std::string_view v) {
         r.settings.ActiveUserRequirement = ParseActiveUserRelevance(v);
     }},
    {"ActiveUserType",
     [](Reading& r, std::string_view v) { r.settings.ActiveUserType = ParseActiveUserType(v); }},
    {"AnnounceOffer", [](Reading& r, std::string_view v) { r.settings.AnnounceOffer = Flag(v); }},
    {"CancelButton",
     [](Reading& r, std::string_view v) { r.settings.ShowCancelButton = Flag(v); }},
    {"ContinueOnErrors",
     [](Reading& r, std::string_view v) { r.settings.ContinueOnErrors = Flag(v); }},
    {"CreationCVNVersion", [](Reading& r, std::string_view v) { r.creationVersion = v; }},
    {"DaysOfWeek", [](Reading& r, std::string_view v) { ReadDaysOfWeek(r.settings, v); }},
    {"EndTime",
     [](Reading& r, std::string_view v) {
         r.settings.HasEndTime = true;
         r.end = EpochTime(v);
     }},
    {"ForceRestartDelay",
     [](Reading& r, std::string_view) { ForcePostAction(r.settings, PostActionBehavior::Restart); }},
    {"ForceShutdownDelay",
     [](Reading& r, std::string_view) {
         ForcePostAction(r.settings, PostActionBehavior::Shutdown);
     }},
    {"IsOffer", [](Reading& r, std::string_view v) { r.settings.IsOffer = Flag(v); }},
    {"MessagePostponementDelay",
     [](Reading& r, std::string_view v) {
         r.settings.MessagePostponementInterval = IntervalKeyOfSeconds(v);
     }},
    {"MessageText", [](Reading& r, std::string_view v) { r.settings.Text = v; }},
    {"MessageTimeoutDelay",
     [](Reading& r, std::string_view v) {
         r.settings.MessageTimeoutInterval = IntervalKeyOfSeconds(v);
     }},
    {"MessageTitle", [](Reading& r, std::string_view v) { r.settings.Title = v; }},
    {"OfferCategory", [](Reading& r, std::string_view v) { r.settings.OfferCategory = v; }},
    {"OfferDescriptionHTML",
     [](Reading& r, std::string_view v) { r.settings.OfferDescriptionHTML = v; }},
    {"PostActionDeadlineBehavior",
     [](Reading& r, std::string_view v) {
         r.settings.PostActionDeadlineBehavior = ParseActionDeadlineBehavior(v);
     }},
    {"PostActionDeadlineInterval",
     [](Reading& r, std::string_view v) {
         r.settings.PostActionDeadlineInterval = ActionMessageTimeIntervalFromName(v);
     }},
    {"PreActionAskToSaveWork",
     [](Reading& r, std::string_view v) { r.settings.AskToSaveWork = Flag(v); }},
    {"PreActionCacheDownload",
     [](Reading& r, std::string_view v) { r.settings.PreActionCacheDownload = Flag(v); }},
    {"PreActionConfirmation",
     [](Reading& r, std::string_view v) {
         r.settings.ShowConfirmation = true;
         r.settings.ConfirmationText = v;
     }},
    {"PreActionDeadlineBehavior",
     [](Reading& r, std::string_view v) {
         r.settings.DeadlineBehavior = ParseActionDeadlineBehavior(v);
     }},
    {"PreActionDeadlineInterval",
     [](Reading& r, std::string_view v) {
         // This setter and the next both write DeadlineType, so the later of the two fields in the
         // object decides it.
         r.settings.DeadlineType = PreActionDeadlineType::Interval;
         r.settings.DeadlineInterval = ActionMessageTimeIntervalFromName(v);
     }},
    {"PreActionDeadlineOffsetSeconds",
     [](Reading& r, std::string_view v) {
         r.settings.DeadlineType = PreActionDeadlineType::Absolute;
         r.deadline = EpochTime(v);
     }},
    {"ReapplyInterval", [](Reading& r, std::string_view v) { r.reapplyInterval = v; }},
    {"ReferenceTime", [](Reading& r, std::string_view v) { r.referenceTime = EpochTime(v); }},
    {"RestartAfterAction",
     [](Reading& r, std::string_view v) {
         // "No" leaves an earlier choice standing instead of resetting it to nothing.
         if (Flag(v)) r.settings.PostActionBehavior = PostActionBehavior::Restart;
     }},
    {"RestartShutdownAllowCancel",
     [](Reading& r, std::string_view v) { r.settings.PostActionAllowCancel = Flag(v); }},
    {"RestartShutdownMessageText",
     [](Reading& r, std::string_view v) { r.settings.PostActionText = std::string(v); }},
    {"RestartShutdownMessageTitle",
     [](Reading& r, std::string_view v) { r.settings.PostActionTitle = std::string(v); }},
    {"RestartShutdownPostponeDelay",
     [](Reading& r, std::string_view v) {
         r.settings.PostActionPostponementInterval = IntervalKeyOfSeconds(v);
     }},
    {"RetryCount",
     [](Reading& r, std::string_view v) {
         // An empty count keeps the default rather than failing as a malformed number.
         if (v.empty()) return;
         r.settings.HasRetry = v != "0";
         r.settings.RetryCount = Count(v);
     }},
    {"RetryDelay", [](Reading& r, std::string_view v) { r.retryDelay = v; }},
    {"RetryDelayRelevance", [](Reading& r, std::string_view v) { r.retryDelayRelevance = v; }},
    {"RunningMessageText",
     [](Reading& r, std::string_view v) { r.settings.RunningMessageText = v; }},
    {"ShowActionButton",
     [](Reading& r, std::string_view v) { r.settings.ShowActionButton = Flag(v); }},
    {"ShowMessage", [](Reading& r, std::string_view v) { r.settings.ShowUI = Flag(v); }},
    {"ShowRunningMessage",
     [](Reading& r, std::string_view v) { r.settings.HasRunningMessage = Flag(v); }},
    {"ShutdownAfterAction",
     [](Reading& r, std::string_view v) {
         if (Flag(v)) r.settings.PostActionBehavior = PostActionBehavior::Shutdown;
     }},
    {"StartTime",
     [](Reading& r, std::string_view v) {
         r.settings.HasStartTime = true;
         r.start = EpochTime(v);
     }},
    {"TemporalDistributionPeriod",
     [](Reading& r, std::string_view v) {
         r.settings.HasTemporalDistribution = true;
         r.settings.TemporalDistribution = ParseDecimalUInt32(v) * kMicrosecondsPerMinute;
     }},
    {"TimeRange", [](Reading& r, std::string_view v) { ReadTimeRange(r.settings, v); }},
    {"TryCount", [](Reading& r, std::string_view v) { r.tryCount = v; }},
    {"UIGroups",
     [](Reading& r, std::string_view v) {
         r.settings.UIGroupConstraints = ParseUIGroupConstraintsXML(v);
     }},
    {"UTCTimeZone", [](Reading& r, std::string_view v) { r.settings.UseUTCTime = Flag(v); }},
    {"WhoseHeadingName",
     [](Reading& r, std::string_view v) {
         // Of the three "Whose" fields only this one switches the condition on; the others just
         // store their text.
         r.settings.HasWhose = true;
         r.settings.WhoseProperty = v;
     }},
    {"WhoseRelation", [](Reading& r, std::string_view v) { r.settings.WhoseRelation = v; }},
    {"WhoseValue", [](Reading& r, std::string_view v) { r.settings.WhoseValue = v; }},
};

// The binary search can miss names in an unordered table, so a row added in the wrong place stops
// the build.
static_assert(IsSortedNameTable<Apply>(kSettingFields));

using LockFlag = bool ActionSettingsLocks::*;

// The lock flags sorted by name, for the binary search.
const std::vector<NamedValue<LockFlag>>& SortedLockFlags() {
    // Built on first use and shared afterwards; the language runs the initialisation once even
    // with several threads.
    static const std::vector<NamedValue<LockFlag>> sorted = [] {
        std::vector<NamedValue<LockFlag>> table;
        for (const ActionSettingsLockFlag& flag : ActionSettingsLockFlags()) {
            table.push_back({flag.name, flag.flag});
        }
        std::sort(table.begin(), table.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
        return table;
    }();
    return sorted;
}

// Makes a missing field mean off. A setter runs only when its field is present, so a flag that is
// true in the caller's defaults would otherwise stay on.
void ClearStep1Flags(ActionSettings& settings) {
    for (bool* flag : {&settings.ShowUI, &settings.ShowConfirmation, &settings.AskToSaveWork,
                       &settings.ShowActionButton, &settings.ShowCancelButton,
                       &settings.HasRunningMessage, &settings.HasStartTime, &settings.HasEndTime,
                       &settings.HasTimeRange, &settings.HasDayOfWeekConstraint, &settings.HasWhose,
                       &settings.PreActionCacheDownload, &settings.Reapply, &settings.HasRetry,
                       &settings.HasTemporalDistribution, &settings.PostActionAllowCancel,
                       &settings.IsOffer, &settings.AnnounceOffer, &settings.ContinueOnErrors}) {
        *flag = false;
    }
}

// The time taken as a date and time in the reference time's zone, less the reference time.
TimeInterval OffsetFrom(const DateTime& reference, DateTime time) {
    // Relabels the zone without converting the clock time: 11:00 UTC against a reference of 10:00
    // at +02:00 counts as 11:00 at +02:00, so the offset is one hour, 3600000000.
    time.zone = reference.zone;
    TimeInterval offset = 0;
    // A distant time can exceed the microsecond range, so the product is checked. A time before
    // the reference gives a negative offset.
    if (__builtin_mul_overflow(time.SecondsSince(reference), kMicrosecondsPerSecond, &offset)) {
        throw NumeralTooLarge();
    }
    return offset;
}

// Must run after the field pass, when the reference time is final. A time without its field leaves
// the caller's offset unchanged.
void ApplyOffsets(const Reading& reading) {
    ActionSettings& settings = reading.settings;
    if (reading.deadline)
        settings.DeadlineOffset = OffsetFrom(reading.referenceTime, *reading.deadline);
    if (reading.start)
        settings.StartDateTimeOffset = OffsetFrom(reading.referenceTime, *reading.start);
    if (reading.end) settings.EndDateTimeOffset = OffsetFrom(reading.referenceTime, *reading.end);
}

// Turns the total number of tries into reapply settings: "0" means no limit, "1" a single run, and
// "4" a first run plus three repeats.
void ApplyReapplication(const Reading& reading) {
    if (!reading.tryCount) return;
    ActionSettings& settings = reading.settings;
    const std::int32_t tries = Count(*reading.tryCount);
    // Returns before the limit and interval are touched, so "ReapplyInterval" has no effect here.
    if (tries == 1) {
        settings.Reapply = false;
        return;
    }
    settings.Reapply = true;
    settings.HasReapplyLimit = tries != 0;
    if (tries != 0) settings.ReapplyLimit = tries - 1;
    settings.HasReapplyInterval = reading.reapplyInterval.has_value();
    if (reading.reapplyInterval)
        settings.ReapplyInterval = IntervalKeyOfSeconds(*reading.reapplyInterval);
}

void ApplyRetries(const Reading& reading) {
    // Each of the three branches writes HasRetry, so this step has the last word on it.
    // "RetryDelay" wins over "RetryDelayRelevance" when both are present.
    ActionSettings& settings = reading.settings;
    if (reading.retryDelay) {
        settings.HasRetry = true;
        settings.RetryWaitBehavior = RetryWaitBehavior::WaitForInterval;
        settings.RetryWaitInterval = ActionMessageTimeIntervalFromName(*reading.retryDelay);
    } else if (reading.retryDelayRelevance && *reading.retryDelayRelevance != "true") {
        settings.HasRetry = true;
        settings.RetryWaitBehavior = RetryWaitBehavior::WaitForReboot;
    } else {
        // A count without a delay or a wait for reboot does not turn retries on, though RetryCount
        // keeps its number.
        settings.HasRetry = false;
    }
}

// Without a version the deadlines are derived. "7" and "8.1" keep the stored ones; "6.9.9999" and
// an empty value do not.
bool KeepsStoredDeadlines(const Reading& reading) {
    if (!reading.creationVersion) return false;
    bool ok = false;
    const VersionNumber version = ParseVersionNumber(*reading.creationVersion, ok);
    if (!ok) throw MalformedCreationVersionField();
    return !VersionLessThan(version, kStoredDeadlinesVersion);
}

}  // namespace

void ReadActionSettingsFromFields(ActionSettings& settings, DateTime& referenceTime,
                                  const DatabaseObject& object, const DateTime& issueTime) {
    referenceTime = issueTime;
    // Has to come before the pass, or it would wipe the flags the setters turn on.
    ClearStep1Flags(settings);
    Reading reading(settings, referenceTime);
    for (const ObjectField& field : object.Fields) {
        // Names without an entry, lock fields among them, are skipped. A repeated name runs its
        // setter again, in object order.
        if (const Apply* apply = LookupSortedNameTable<Apply>(kSettingFields, field.Name)) {
            (*apply)(reading, field.Contents);
        }
    }
    ApplyOffsets(reading);
    ApplyReapplication(reading);
    ApplyRetries(reading);
    // Gives the optional Locks a value, which the next line dereferences.
    settings.EnsureLocks();
    ReadActionSettingsLockFields(*settings.Locks, object);
    // Comes last because the derivation draws on delays read above, such as the postponement, and
    // replaces stored deadline settings.
    if (!KeepsStoredDeadlines(reading)) settings.DeriveDeadlines();
}

void ReadActionSettingsLockFields(ActionSettingsLocks& locks, const DatabaseObject& object) {
    locks = ActionSettingsLocks();
    for (const ObjectField& field : object.Fields) {
        if (const LockFlag* flag = LookupSortedNameTable<LockFlag>(SortedLockFlags(), field.Name)) {
            locks.*(*flag) = true;
        }
    }
}
