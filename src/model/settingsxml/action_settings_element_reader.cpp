/*
 * Fills one ActionSettings from XML in three steps. ReadActionSettingsElement first gathers the
 * lock flags from the siblings, then lays every matching element over the same record in document
 * order, and last applies what only the whole set can decide. Within one element
 * ReadSettingsElements takes the plain values in a fixed order and ReadSection follows with the
 * nested sections, so a section overrides a plain value that shares its field. ElementReading
 * carries flags and the cached zone from one element to the next.
 */
#include "model/settingsxml/action_settings_element_reader.h"

#include <optional>
#include <string>

#include "foundation/grammar/time_language.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/numerals.h"
#include "foundation/time/xml_date_time.h"
#include "model/settings/action_message_time_interval.h"
#include "model/settingsxml/action_settings_lock_reader.h"
#include "model/settingsxml/xml_child_readers.h"

ActionEndsBeforeStart::ActionEndsBeforeStart()
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("The action cannot be scheduled to end before it starts"))
              .view()}) {}

namespace {

using E = const XMLElement&;

// Decimal digits up to 4,294,967,295, kept bit for bit in the signed field.
std::int32_t ReadInteger(E element) {
    // The cast turns 4294967295 into -1. A written "-1" does not get that far, because the parser
    // takes digits only and throws NotANumeral.
    return static_cast<std::int32_t>(ParseDecimalUInt32(element.GetText()));
}

TimeOfDay ReadTimeOfDay(E element) { return ParseTimeOfDay(element.GetText()); }

// An offset meant in UTC, moved into the machine's zone. The duration reader gives any
// 64-bit value; NumeralTooLarge where the move leaves 64 bits.
TimeInterval LessZone(TimeInterval value, ZoneOffset zone) {
    TimeInterval result = 0;
    // At +2 hours the zone is 7,200,000,000 microseconds, so PT1H, 3,600,000,000, becomes
    // -3,600,000,000. The builtin reports an overflow, where a plain signed subtraction would be
    // undefined.
    if (__builtin_sub_overflow(value, zone.microseconds, &result)) throw NumeralTooLarge();
    return result;
}

// What one reading carries across the settings elements.
struct ElementReading {
    bool useUTCTime = false;
    // Set by the older message and post-action forms; acted on once, when all elements are read.
    bool deriveDeadlines = false;

    // The machine's zone, asked for once and only by a form that needs it: asking takes
    // the C library's time-zone lock, on which threads reading settings side by side
    // would otherwise queue for every document.
    ZoneOffset LocalZone() {
        // The first answer is kept, so all offsets of one call move by the same zone even if the
        // machine's changes meanwhile.
        if (!localZone) localZone = GetLocalZoneOffset();
        return *localZone;
    }

private:
    std::optional<ZoneOffset> localZone;
};

// The four forms of a start or an end, as written.
struct ScheduleForms {
    // Optional keeps an absent form apart from a zero duration or an empty text. An empty end text
    // still counts as present and sorts before every non-empty start, so it fails the order check.
    std::optional<TimeInterval> offset;       // ...DateTimeOffset, meant in UTC
    std::optional<TimeInterval> localOffset;  // ...DateTimeLocalOffset
    std::optional<std::string> local;         // ...DateTimeLocal
    std::optional<std::string> utc;           // ...DateTime
};

ScheduleForms ReadScheduleForms(E settings, std::string_view prefix) {
    // All four forms are read although one is applied, because the end needs the start's value of
    // its own form. The two texts stay unparsed here, so a bad date-time in a form that loses
    // raises nothing.
    const std::string base = std::string(prefix) + "DateTime";
    ScheduleForms forms;
    ReadOptionalChildDuration(settings, base + "Offset", forms.offset);
    ReadOptionalChildDuration(settings, base + "LocalOffset", forms.localOffset);
    ReadOptionalChildText(settings, base + "Local", forms.local);
    ReadOptionalChildText(settings, base, forms.utc);
    return forms;
}

template <typename T>
void CheckNotBefore(const T& end, const std::optional<T>& start) {
    // Equal values pass, and a missing start switches the check off. For the text forms this
    // compares characters, not instants.
    if (start && end < *start) throw ActionEndsBeforeStart();
}

// The first present form wins. An end is compared with the start of the same form.
void ApplySchedule(const ScheduleForms& forms, const ScheduleForms* start, ElementReading& reading,
                   TimeInterval& offset, std::optional<DateTime>& dateTime) {
    if (forms.offset) {
        if (start) CheckNotBefore(*forms.offset, start->offset);
        offset = LessZone(*forms.offset, reading.LocalZone());
    } else if (forms.localOffset) {
        if (start) CheckNotBefore(*forms.localOffset, start->localOffset);
        // Only the field of the winning form is assigned. With no form present both keep what they
        // held, such as a value from an earlier element.
        offset = *forms.localOffset;
    } else if (forms.local) {
        if (start) CheckNotBefore(*forms.local, start->local);
        // A text that states its own zone keeps its instant and is only expressed in the local
        // one: 10:00:00Z at +2 hours becomes 12:00 +0200.
        dateTime = DateTime(ParseXMLDateTime(*forms.local), reading.LocalZone());
    } else if (forms.utc) {
        if (start) CheckNotBefore(*forms.utc, start->utc);
        dateTime = DateTime(ParseXMLDateTime(*forms.utc), ZoneOffset());
    }
}

void ReadSettingsElements(E e, ActionSettings& s, ElementReading& reading) {
    ReadChildText(e, "ActionUITitle", s.Title);
    ReadChildValue(e, "HasMessage", s.ShowUI, ReadXMLBool);
    // Writes the same field as HasMessage and is read second, so it wins wherever it stands in the
    // document.
    ReadChildValue(e, "PreActionShowUI", s.ShowUI, ReadXMLBool);
    ReadChildValue(e, "ActiveUserRequirement", s.ActiveUserRequirement,
                   [](E c) { return ParseActiveUserRequirement(c); });
    ReadChildValue(e, "ActiveUserType", s.ActiveUserType,
                   [](E c) { return ParseActiveUserType(c); });
    // Emptied for each element, so the constraints of the last one stand alone, and an element
    // without any leaves none, not even the record's defaults.
    s.UIGroupConstraints.clear();
    ReadUIGroupConstraints(e, "UIGroupConstraints", s.UIGroupConstraints);
    ReadChildValue(e, "HasTimeRange", s.HasTimeRange, ReadXMLBool);
    ReadChildValue(e, "HasStartTime", s.HasStartTime, ReadXMLBool);
    const ScheduleForms start = ReadScheduleForms(e, "Start");
    ApplySchedule(start, nullptr, reading, s.StartDateTimeOffset, s.StartDateTime);
    ReadChildValue(e, "HasEndTime", s.HasEndTime, ReadXMLBool);
    ApplySchedule(ReadScheduleForms(e, "End"), &start, reading, s.EndDateTimeOffset, s.EndDateTime);
    ReadChildValue(e, "HasDayOfWeekConstraint", s.HasDayOfWeekConstraint, ReadXMLBool);
    ReadChildValue(e, "HasWhose", s.HasWhose, ReadXMLBool);
    // Read into a local and OR-ed into the reading, so a false in a later element cannot undo an
    // earlier true.
    bool useUTCTime = false;
    ReadChildValue(e, "UseUTCTime", useUTCTime, ReadXMLBool);
    reading.useUTCTime = reading.useUTCTime || useUTCTime;
    ReadChildValue(e, "PreActionCacheDownload", s.PreActionCacheDownload, ReadXMLBool);
    ReadChildValue(e, "Reapply", s.Reapply, ReadXMLBool);
    // Unlike the flags around it, this one falls back to false in each element that lacks it, so a
    // true from an earlier element does not carry over.
    std::optional<bool> hasReapplyInterval;
    ReadOptionalChildValue(e, "HasReapplyInterval", hasReapplyInterval, ReadXMLBool);
    s.HasReapplyInterval = hasReapplyInterval.value_or(false);
    ReadChildValue(e, "ReapplyInterval", s.ReapplyInterval, ReadActionMessageTimeIntervalElement);
    ReadChildValue(e, "HasReapplyLimit", s.HasReapplyLimit, ReadXMLBool);
    ReadChildValue(e, "ReapplyLimit", s.ReapplyLimit, ReadInteger);
    ReadChildValue(e, "HasRetry", s.HasRetry, ReadXMLBool);
    ReadChildValue(e, "RetryCount", s.RetryCount, ReadInteger);
    ReadChildValue(e, "HasTemporalDistribution", s.HasTemporalDistribution, ReadXMLBool);
    ReadChildDuration(e, "TemporalDistribution", s.TemporalDistribution);
    ReadChildValue(e, "HasRunningMessage", s.HasRunningMessage, ReadXMLBool);
    ReadChildValue(e, "ContinueOnErrors", s.ContinueOnErrors, ReadXMLBool);
    ReadChildValue(e, "IsOffer", s.IsOffer, ReadXMLBool);
    ReadChildValue(e, "AnnounceOffer", s.AnnounceOffer, ReadXMLBool);
    ReadChildText(e, "OfferDescriptionHTML", s.OfferDescriptionHTML);
    ReadChildText(e, "OfferCategory", s.OfferCategory);
}

// "Message" or "PreAction"; the older postponement and timeout only in "Message".
void ReadPreActionSection(E e, ActionSettings& s, ElementReading& reading) {
    // Sections are read after ActionUITitle, so a title here replaces it. "RunningMessage" writes
    // the same field, and the later of the sections wins.
    ReadChildText(e, "Title", s.Title);
    ReadChildText(e, "Text", s.Text);
    ReadChildValue(e, "AskToSaveWork", s.AskToSaveWork, ReadXMLBool);
    ReadChildValue(e, "ShowActionButton", s.ShowActionButton, ReadXMLBool);
    ReadChildValue(e, "ShowCancelButton", s.ShowCancelButton, ReadXMLBool);
    ReadChildValue(e, "DeadlineBehavior", s.DeadlineBehavior,
                   [](E c) { return ParseActionDeadlineBehavior(c); });
    ReadChildValue(e, "DeadlineType", s.DeadlineType,
                   [](E c) { return ParsePreActionDeadlineType(c); });
    ReadChildValue(e, "DeadlineInterval", s.DeadlineInterval, ReadActionMessageTimeIntervalElement);
    ReadChildValue(e, "ShowConfirmation", s.ShowConfirmation, ReadXMLBool);
    ReadChildText(e, "Confirmation", s.ConfirmationText);
    std::optional<TimeInterval> offset;
    std::optional<TimeInterval> localOffset;
    ReadOptionalChildDuration(e, "DeadlineOffset", offset);
    ReadOptionalChildDuration(e, "DeadlineLocalOffset", localOffset);
    // The UTC form wins over the local one: at +2 hours PT4H is stored as two hours,
    // 7,200,000,000, even beside a local PT3H.
    if (offset) {
        s.DeadlineOffset = LessZone(*offset, reading.LocalZone());
    } else if (localOffset) {
        s.DeadlineOffset = *localOffset;
    }
    // A "PreAction" stops here, so a postponement inside it is ignored and does not start the
    // derivation.
    if (e.GetName() != "Message") return;
    ReadOptionalChildValue(e, "MaxPostponementInterval", s.MessagePostponementInterval,
                           ReadActionMessageTimeIntervalElement);
    ReadOptionalChildValue(e, "TimeoutInterval", s.MessageTimeoutInterval,
                           ReadActionMessageTimeIntervalElement);
    // Set by the section's presence alone, even with neither interval in it.
    reading.deriveDeadlines = true;
}

void ReadDaysOfWeek(E e, ActionSettings& s) {
    // A second constraint section replaces the days of the first instead of adding to them.
    s.DaysOfWeek.clear();
    for (const XMLElement& day : e.GetChildren()) {
        const std::string_view text = day.GetText();
        // An empty day counts as not chosen, whereas ReadXMLBool takes an empty element as true.
        // Other text, "FALSE" included, chooses the day.
        if (text.empty() || text == "0" || text == "false") continue;
        s.DaysOfWeek.insert(DayOfWeekFromAbbreviation(day.GetName()));
    }
}

void ReadPostActionSection(E e, ActionSettings& s, ElementReading& reading) {
    if (e.HasAttribute("Behavior")) {
        s.PostActionBehavior = ParsePostActionBehavior(e, "Behavior");
    }
    ReadChildValue(e, "AllowCancel", s.PostActionAllowCancel, ReadXMLBool);
    ReadOptionalChildValue(e, "MaxPostponementInterval", s.PostActionPostponementInterval,
                           ReadActionMessageTimeIntervalElement);
    ReadOptionalChildValue(e, "TimeoutInterval", s.PostActionTimeoutInterval,
                           ReadActionMessageTimeIntervalElement);
    ReadChildValue(e, "PostActionDeadlineBehavior", s.PostActionDeadlineBehavior,
                   [](E c) { return ParseActionDeadlineBehavior(c); });
    ReadChildValue(e, "PostActionDeadlineInterval", s.PostActionDeadlineInterval,
                   ReadActionMessageTimeIntervalElement);
    // An empty element gives an empty text, which is kept apart from having no title at all.
    ReadOptionalChildText(e, "Title", s.PostActionTitle);
    ReadOptionalChildText(e, "Text", s.PostActionText);
    // Presence decides, not the value: a "HasTimeout" of 0 derives the deadlines too, while a
    // "TimeoutInterval" alone does not.
    for (const XMLElement& child : e.GetChildren()) {
        const std::string& name = child.GetName();
        if (name == "AllowPostponement" || name == "HasTimeout") reading.deriveDeadlines = true;
    }
}

void ReadSection(E e, ActionSettings& s, ElementReading& reading) {
    const std::string& name = e.GetName();
    if (name == "Message" || name == "PreAction") {
        ReadPreActionSection(e, s, reading);
    } else if (name == "RunningMessage") {
        ReadChildText(e, "Title", s.Title);
        ReadChildText(e, "Text", s.RunningMessageText);
    } else if (name == "TimeRange") {
        ReadChildValue(e, "StartTime", s.TimeRangeStart, ReadTimeOfDay);
        ReadChildValue(e, "EndTime", s.TimeRangeEnd, ReadTimeOfDay);
    } else if (name == "DayOfWeekConstraint") {
        ReadDaysOfWeek(e, s);
    } else if (name == "Whose") {
        ReadChildText(e, "Property", s.WhoseProperty);
        ReadChildText(e, "Relation", s.WhoseRelation);
        ReadChildText(e, "Value", s.WhoseValue);
    } else if (name == "RetryWait") {
        if (e.HasAttribute("Behavior")) {
            s.RetryWaitBehavior = ParseRetryWaitBehavior(e, "Behavior");
        }
        s.RetryWaitInterval = ReadActionMessageTimeIntervalElement(e);
    } else if (name == "PostActionBehavior") {
        ReadPostActionSection(e, s, reading);
    }
}

}  // namespace

void ReadActionSettingsElement(const XMLElement& parent, std::string_view name,
                               ActionSettings& settings) {
    const std::string lockName = std::string(name) + "Locks";
    // Locks already in the record must not survive: without a lock element the settings end with
    // no lock record.
    settings.Locks.reset();
    for (const XMLElement& sibling : parent.GetChildren()) {
        if (sibling.GetName() != lockName) continue;
        // Called before reading, so that even an empty lock element leaves a record with no flag
        // set. Several lock elements fill the same one.
        settings.EnsureLocks();
        ReadActionSettingsLocks(sibling, *settings.Locks);
    }

    ElementReading reading;
    for (const XMLElement& element : parent.GetChildren()) {
        if (element.GetName() != name) continue;
        ReadSettingsElements(element, settings, reading);
        for (const XMLElement& section : element.GetChildren())
            ReadSection(section, settings, reading);
    }
    if (reading.useUTCTime) settings.UseUTCTime = true;
    // Waits for all elements, because the intervals and the element that asks for the derivation
    // can stand in different ones.
    if (reading.deriveDeadlines) settings.DeriveDeadlines();
}
