/*
 * Turns an action's schedule settings into relevance clauses: a start and an end moment compared
 * with the registration server's time, and a daily window joined with a set of weekdays. A setting
 * that is not in force yields "true", which drops out when clauses are joined, so days without a
 * window give the days clause alone. The small builders in the unnamed namespace check no flags;
 * the three functions after it decide whether a builder is called.
 */
#include <string>

#include "foundation/base/number_text.h"
#include "foundation/templates/message_template.h"
#include "language/relevance/relevance_string.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"

namespace {

// "Wed, 04 Mar 2015 08:05:09" as a relevance string; the zone is not written.
RelevanceText QuoteMoment(const DateTime& moment) {
    std::string text(FormatDateTimeText(moment.date).view());
    text += ' ';
    text += FormatTimeOfDay(moment.time).view();
    return QuoteRelevanceString(text);
}

// The seconds are not looked at: a window to 23:59 reaches the end of the day.
bool CoversWholeDay(const TimeOfDay& start, const TimeOfDay& end) {
    // For example 0:00:30 to 23:59:45 counts as the whole day, while 0:00 to 23:58 does not.
    return start.hour == 0 && start.minute == 0 && end.hour == 23 && end.minute == 59;
}

// Values fill the placeholders in the order they are appended, so a template passed here must name
// the hour before the minute. Seconds are dropped.
RelevanceText TimeOfDayBound(const FormatTextRecord& format, const TimeOfDay& time) {
    return FormatText(format.Append(FormatDecimalUInt32(time.hour, 1))
                          .Append(FormatDecimalUInt32(time.minute, 1)));
}

RelevanceText MakeTimeRangeRelevance(const TimeOfDay& start, const TimeOfDay& end) {
    // The reference moment is a local midnight, so the remainder by day is the time since
    // midnight, which can be compared with hours and minutes.
    const RelevanceText afterStart =
        TimeOfDayBound(LiteralFormatText("(now - local time \"1 jan 1970 00:00:00\") mod day >= "
                                         "({hour} * hour + {minute} * minute)"),
                       start);
    const RelevanceText beforeEnd =
        TimeOfDayBound(LiteralFormatText("(now - local time \"1 jan 1970 00:00:00\") mod day <= "
                                         "({hour} * hour + {minute} * minute)"),
                       end);
    // A window that ends before it starts runs across midnight.
    if (end < start) return OrRelevance(afterStart.view(), beforeEnd.view());
    // Equal start and end come here, not to the midnight case. The test above compares seconds
    // too, though the text omits them: 9:05:01 to 9:05:00 is joined with OR.
    return AndRelevance(afterStart.view(), beforeEnd.view());
}

// The set iterates in ascending order, so {3, 1} gives "MonWed" whatever the order of insertion.
// An empty set would give an empty string that contains no weekday, a clause that never holds, so
// the caller must rule it out.
RelevanceText MakeDaysRelevance(const std::set<std::int32_t>& days) {
    std::string text = "\"";
    for (std::int32_t day : days) text += GetDayOfWeekAbbreviation(static_cast<unsigned>(day));
    text += "\" contains first 3 of (now as string)";
    return RelevanceText(text);
}

}  // namespace

// The stored start is an offset from the action's issue time, so the same settings give another
// moment for an action issued later. The comparison is strict, as it is for the end.
RelevanceText MakeStartTimeRelevance(const Action& action) {
    const ActionSettings& settings = action.Settings;
    if (!settings.HasStartTime) return RelevanceText("true");
    return FormatText(LiteralFormatText("apparent registration server time > local time {time}")
                          .Append(QuoteMoment(settings.GetStartDateTime(action.IssueTime))));
}

RelevanceText MakeEndTimeRelevance(const Action& action) {
    const ActionSettings& settings = action.Settings;
    if (!settings.HasEndTime) return RelevanceText("true");
    return FormatText(LiteralFormatText("apparent registration server time < local time {time}")
                          .Append(QuoteMoment(settings.GetEndDateTime(action.IssueTime))));
}

// Begins with "true" and narrows it: first the window, if it is more than a formality, then the
// weekdays.
RelevanceText MakeTimeWindowRelevance(const Action& action) {
    const ActionSettings& settings = action.Settings;
    RelevanceText result("true");
    if (settings.HasTimeRange && !CoversWholeDay(settings.TimeRangeStart, settings.TimeRangeEnd))
        result = MakeTimeRangeRelevance(settings.TimeRangeStart, settings.TimeRangeEnd);
    // An empty day set counts as no constraint, not as a ban on every day.
    if (settings.HasDayOfWeekConstraint && !settings.DaysOfWeek.empty())
        result = AndRelevance(result.view(), MakeDaysRelevance(settings.DaysOfWeek).view());
    return result;
}
