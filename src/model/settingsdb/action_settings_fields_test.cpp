/*
 * Checks how lists of field names and contents turn into action settings. Most tests go through
 * one helper, which builds a content object from the list, reads it into default settings with a
 * fixed issue time, and returns the settings with the resulting reference time. Tables of rows
 * cover flags, texts, reapplication, retries, post actions, versions and malformed values. Tests
 * that look at deadline settings add a creation version when the stored values are to survive,
 * since without one the deadlines are derived again.
 */
#include "model/settingsdb/action_settings_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/text/numerals.h"
#include "model/settings/action_settings_enumerations.h"

namespace {

// Keys that the interval lookups are expected to give for these lengths of time. A key of 0 in the
// tables below stands for a length or name that matches no listed interval.
constexpr std::int32_t kOneHourKey = 8;
constexpr std::int32_t kTwoHoursKey = 9;
constexpr std::int32_t kOneDayKey = 14;
// 2024-01-01 00:00:00 UTC.
constexpr std::int64_t kNewYear2024 = 1'704'067'200;

struct FieldText {
    std::string name;
    std::string contents;
};

// Adds the fields in list order and keeps repeated names, which the tests on field order and on
// repeated fields depend on.
DatabaseObject ObjectWith(const std::vector<FieldText>& fields) {
    DatabaseObject object;
    for (const FieldText& field : fields) object.AddIndexedField(field.name, 0, field.contents);
    return object;
}

// 2024-01-01 10:00:00 at +02:00.
DateTime IssueTime() {
    // The zone differs from UTC, so a clock time that is relabelled with this zone gives another
    // offset than one that is converted to it.
    return DateTime(Date{1, 1, 2024}, TimeOfDay{10, 0, 0}, ZoneOffset::FromSeconds(7200));
}

// Holds both outputs of a reading, because the reference time is set through its own parameter and
// not stored in the settings.
struct Outcome {
    ActionSettings settings;
    DateTime reference;
};

// Starts from default settings, so a value that no field touches can be compared with a fresh
// ActionSettings. Exceptions from the reading pass through to the test.
Outcome Read(const std::vector<FieldText>& fields) {
    Outcome outcome;
    ReadActionSettingsFromFields(outcome.settings, outcome.reference, ObjectWith(fields),
                                 IssueTime());
    return outcome;
}

std::string Seconds(std::int64_t seconds) { return std::to_string(seconds); }

}  // namespace

TEST(ActionSettingsFieldsTest, WithoutFieldsSettingsAreOffAndDeadlinesDerived) {
    const Outcome outcome = Read({});
    const ActionSettings& s = outcome.settings;
    // The same flags that the reader clears before its pass; a flag added there should be added
    // here too.
    for (bool flag : {s.ShowUI, s.ShowConfirmation, s.AskToSaveWork, s.ShowActionButton,
                      s.ShowCancelButton, s.HasRunningMessage, s.HasStartTime, s.HasEndTime,
                      s.HasTimeRange, s.HasDayOfWeekConstraint, s.HasWhose,
                      s.PreActionCacheDownload, s.Reapply, s.HasRetry, s.HasTemporalDistribution,
                      s.PostActionAllowCancel, s.IsOffer, s.AnnounceOffer, s.ContinueOnErrors}) {
        EXPECT_FALSE(flag);
    }
    // Settings that are not among the cleared flags keep the values they had before the reading.
    const ActionSettings defaults;
    EXPECT_EQ(s.RetryCount, defaults.RetryCount);
    EXPECT_EQ(s.WhoseRelation, defaults.WhoseRelation);
    EXPECT_EQ(s.EndDateTimeOffset, defaults.EndDateTimeOffset);
    EXPECT_EQ(s.DaysOfWeek, defaults.DaysOfWeek);
    // Derived from an unset timeout: the defaults were RunAutomatically and key 14.
    EXPECT_EQ(s.DeadlineBehavior, ActionDeadlineBehavior::ForceToRun);
    // With no creation version the derivation runs, and the unset postponement gives the key 0 in
    // place of the default 14.
    EXPECT_EQ(s.DeadlineInterval, 0);
    // Stops the test here when Locks is empty, because the next line dereferences it.
    ASSERT_TRUE(s.Locks.has_value());
    EXPECT_EQ(*s.Locks, ActionSettingsLocks{});
    // Without a "ReferenceTime" field the reference stays at the issue time; the two are compared
    // as instants.
    EXPECT_EQ(outcome.reference.ToMicrosecondsSinceEpoch(), IssueTime().ToMicrosecondsSinceEpoch());
}

// A member pointer in each row lets one loop check every flag against the same accepted and
// refused values.
TEST(ActionSettingsFieldsTest, FlagFieldsAreTrueOnlyForYes) {
    struct Row {
        const char* name;
        bool ActionSettings::*flag;
    };
    const std::vector<Row> rows = {
        {"AnnounceOffer", &ActionSettings::AnnounceOffer},
        {"CancelButton", &ActionSettings::ShowCancelButton},
        {"ContinueOnErrors", &ActionSettings::ContinueOnErrors},
        {"IsOffer", &ActionSettings::IsOffer},
        {"PreActionAskToSaveWork", &ActionSettings::AskToSaveWork},
        {"PreActionCacheDownload", &ActionSettings::PreActionCacheDownload},
        {"RestartShutdownAllowCancel", &ActionSettings::PostActionAllowCancel},
        {"ShowActionButton", &ActionSettings::ShowActionButton},
        {"ShowMessage", &ActionSettings::ShowUI},
        {"ShowRunningMessage", &ActionSettings::HasRunningMessage},
        {"UTCTimeZone", &ActionSettings::UseUTCTime},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Read({{row.name, "Yes"}}).settings.*row.flag);
        // Near misses in case, other common words for true and the empty value must count as off,
        // since the match with "Yes" is exact.
        for (const char* notYes : {"yes", "YES", "true", "1", ""}) {
            EXPECT_FALSE(Read({{row.name, notYes}}).settings.*row.flag) << notYes;
        }
        // The later field of a name wins.
        EXPECT_FALSE(Read({{row.name, "Yes"}, {row.name, "No"}}).settings.*row.flag);
    }
}

// The text members are compared with the contents unchanged. Two of the fields also switch on a
// flag by being present, which the third column checks.
TEST(ActionSettingsFieldsTest, TextFieldsAreTakenAsTheyStand) {
    struct Row {
        const char* name;
        std::string ActionSettings::*text;
        bool ActionSettings::*setsFlag;  // null when the field sets no flag
    };
    const std::vector<Row> rows = {
        {"MessageText", &ActionSettings::Text, nullptr},
        {"MessageTitle", &ActionSettings::Title, nullptr},
        {"OfferCategory", &ActionSettings::OfferCategory, nullptr},
        {"OfferDescriptionHTML", &ActionSettings::OfferDescriptionHTML, nullptr},
        {"RunningMessageText", &ActionSettings::RunningMessageText, nullptr},
        {"WhoseRelation", &ActionSettings::WhoseRelation, nullptr},
        {"WhoseValue", &ActionSettings::WhoseValue, nullptr},
        {"WhoseHeadingName", &ActionSettings::WhoseProperty, &ActionSettings::HasWhose},
        {"PreActionConfirmation", &ActionSettings::ConfirmationText,
         &ActionSettings::ShowConfirmation},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The leading space, the tag and the line break would show up any trimming, escaping or
        // change of line endings.
        const ActionSettings settings = Read({{row.name, " a <b>\r\n"}}).settings;
        EXPECT_EQ(settings.*row.text, " a <b>\r\n");
        if (row.setsFlag) {
            EXPECT_TRUE(settings.*row.setsFlag);
        }
    }
    // The two post-action texts are checked apart from the table. An empty field gives an empty
    // text.
    const ActionSettings post =
        Read({{"RestartShutdownMessageText", ""}, {"RestartShutdownMessageTitle", "T"}}).settings;
    EXPECT_EQ(post.PostActionText, std::string());
    EXPECT_EQ(post.PostActionTitle, "T");
}

// The limit counts repeats after the first run, so "4" expects 3 and "10" expects 9, while "0"
// expects no limit.
TEST(ActionSettingsFieldsTest, TryCountSetsReapplication) {
    struct Row {
        std::vector<FieldText> fields;
        bool reapply;
        bool hasLimit;
        std::int32_t limit;
        bool hasInterval;
        std::int32_t interval;
    };
    const ActionSettings defaults;
    // The first two rows show that an interval is ignored without a try count and with a count of
    // 1. In the last row the interval comes before the count, and its 3601 seconds match no listed
    // interval, so the flag is on with key 0.
    const std::vector<Row> rows = {
        // Without "TryCount" the reapply fields keep their values (Reapply is cleared).
        {{{"ReapplyInterval", "3600"}},
         false,
         defaults.HasReapplyLimit,
         defaults.ReapplyLimit,
         defaults.HasReapplyInterval,
         defaults.ReapplyInterval},
        {{{"TryCount", "1"}, {"ReapplyInterval", "3600"}},
         false,
         defaults.HasReapplyLimit,
         defaults.ReapplyLimit,
         defaults.HasReapplyInterval,
         defaults.ReapplyInterval},
        {{{"TryCount", "0"}}, true, false, defaults.ReapplyLimit, false, defaults.ReapplyInterval},
        {{{"TryCount", "4"}}, true, true, 3, false, defaults.ReapplyInterval},
        {{{"TryCount", "10"}, {"ReapplyInterval", "7200"}}, true, true, 9, true, kTwoHoursKey},
        {{{"ReapplyInterval", "3601"}, {"TryCount", "2"}}, true, true, 1, true, 0},
    };
    for (const Row& row : rows) {
        // Names a row by its first field, so rows that begin alike share a label.
        SCOPED_TRACE(row.fields.front().name + "=" + row.fields.front().contents);
        const ActionSettings s = Read(row.fields).settings;
        EXPECT_EQ(s.Reapply, row.reapply);
        EXPECT_EQ(s.HasReapplyLimit, row.hasLimit);
        EXPECT_EQ(s.ReapplyLimit, row.limit);
        EXPECT_EQ(s.HasReapplyInterval, row.hasInterval);
        EXPECT_EQ(s.ReapplyInterval, row.interval);
    }
}

// A count alone stores its number but leaves retries off. Either a delay or a relevance other than
// "true" turns them on, and the delay decides the wait behaviour when both are given.
TEST(ActionSettingsFieldsTest, RetriesNeedADelayOrAWaitForReboot) {
    struct Row {
        std::vector<FieldText> fields;
        bool hasRetry;
        RetryWaitBehavior behavior;
        std::int32_t waitInterval;
        std::int32_t count;
    };
    const ActionSettings defaults;
    // The last two rows cover edge cases: an empty count keeps the default count, and a count of 0
    // beside a delay still leaves retries on. There the unknown interval name gives key 0 instead
    // of an exception.
    const std::vector<Row> rows = {
        {{{"RetryCount", "5"}}, false, defaults.RetryWaitBehavior, defaults.RetryWaitInterval, 5},
        {{{"RetryCount", "5"}, {"RetryDelayRelevance", "true"}},
         false,
         defaults.RetryWaitBehavior,
         defaults.RetryWaitInterval,
         5},
        {{{"RetryCount", "5"}, {"RetryDelayRelevance", "pending restart"}},
         true,
         RetryWaitBehavior::WaitForReboot,
         defaults.RetryWaitInterval,
         5},
        {{{"RetryDelay", "1 hour"}, {"RetryDelayRelevance", "pending restart"}},
         true,
         RetryWaitBehavior::WaitForInterval,
         kOneHourKey,
         defaults.RetryCount},
        {{{"RetryCount", ""}, {"RetryDelay", "1 day"}},
         true,
         RetryWaitBehavior::WaitForInterval,
         kOneDayKey,
         defaults.RetryCount},
        {{{"RetryCount", "0"}, {"RetryDelay", "no such name"}},
         true,
         RetryWaitBehavior::WaitForInterval,
         0,
         0},
    };
    for (const Row& row : rows) {
        // Uses the last field for the label, since several rows begin with the same count.
        SCOPED_TRACE(row.fields.back().name + "=" + row.fields.back().contents);
        const ActionSettings s = Read(row.fields).settings;
        EXPECT_EQ(s.HasRetry, row.hasRetry);
        EXPECT_EQ(s.RetryWaitBehavior, row.behavior);
        EXPECT_EQ(s.RetryWaitInterval, row.waitInterval);
        EXPECT_EQ(s.RetryCount, row.count);
    }
}

TEST(ActionSettingsFieldsTest, ScheduleFields) {
    // Days are numbered from Sunday as 0, so Monday and Wednesday give 1 and 3.
    const ActionSettings days = Read({{"DaysOfWeek", "Mon,Wed"}}).settings;
    EXPECT_TRUE(days.HasDayOfWeekConstraint);
    EXPECT_EQ(days.DaysOfWeek, (std::set<std::int32_t>{1, 3}));
    // No separators and no weekday order: the abbreviations are found wherever they stand.
    EXPECT_EQ(Read({{"DaysOfWeek", "SatMonWedSun"}}).settings.DaysOfWeek,
              (std::set<std::int32_t>{0, 1, 3, 6}));
    // Lower case matches no abbreviation, yet the constraint is on because the field is present.
    const ActionSettings lower = Read({{"DaysOfWeek", "mon"}}).settings;
    EXPECT_TRUE(lower.HasDayOfWeekConstraint);
    EXPECT_TRUE(lower.DaysOfWeek.empty());

    // The separators are not examined and text after the eleventh character is dropped, so the
    // three values give the same range.
    for (const char* range : {"08:30-17:45", "08x30y17z45", "08:30-17:45:59"}) {
        SCOPED_TRACE(range);
        const ActionSettings s = Read({{"TimeRange", range}}).settings;
        EXPECT_TRUE(s.HasTimeRange);
        EXPECT_EQ(s.TimeRangeStart, (TimeOfDay{8, 30, 0}));
        EXPECT_EQ(s.TimeRangeEnd, (TimeOfDay{17, 45, 0}));
    }

    const ActionSettings spread = Read({{"TemporalDistributionPeriod", "15"}}).settings;
    EXPECT_TRUE(spread.HasTemporalDistribution);
    // 15 minutes times 60 seconds times 1000000 microseconds.
    EXPECT_EQ(spread.TemporalDistribution, 900'000'000);
}

TEST(ActionSettingsFieldsTest, AbsoluteTimesBecomeOffsetsFromTheReferenceTime) {
    // The issue time is 10:00 at +02:00; a stored 11:00 UTC is taken as 11:00 at +02:00.
    const std::int64_t elevenUTC = kNewYear2024 + 11 * 3600;
    // Clock times count against 10:00 on the issue day. The start at 11:00 is 3600 seconds later,
    // the end a day after that is 90000 seconds later, and the deadline at 09:00 is 3600 seconds
    // earlier, hence the negative offset. The version keeps the stored deadline from being derived
    // again.
    const Outcome issued = Read({{"StartTime", Seconds(elevenUTC)},
                                 {"EndTime", Seconds(elevenUTC + 86'400)},
                                 {"PreActionDeadlineOffsetSeconds", Seconds(elevenUTC - 7200)},
                                 {"CreationCVNVersion", "9.0"}});
    EXPECT_TRUE(issued.settings.HasStartTime);
    EXPECT_TRUE(issued.settings.HasEndTime);
    EXPECT_EQ(issued.settings.StartDateTimeOffset, 3'600'000'000);
    EXPECT_EQ(issued.settings.EndDateTimeOffset, 90'000'000'000);
    EXPECT_EQ(issued.settings.DeadlineType, PreActionDeadlineType::Absolute);
    EXPECT_EQ(issued.settings.DeadlineOffset, -3'600'000'000);

    // A stored reference time (in zone 0) replaces the issue time, wherever it stands.
    const Outcome referenced = Read(
        {{"StartTime", Seconds(elevenUTC)}, {"ReferenceTime", Seconds(kNewYear2024 + 9 * 3600)}});
    // The zone of the replaced reference is zero, not the +02:00 of the issue time.
    EXPECT_EQ(referenced.reference.zone.seconds, 0);
    EXPECT_EQ(referenced.reference.ToMicrosecondsSinceEpoch(),
              (kNewYear2024 + 9 * 3600) * 1'000'000);
    // From 09:00 to 11:00 is 7200 seconds. The start field comes first here, so this also shows
    // that offsets wait until the fields have been read.
    EXPECT_EQ(referenced.settings.StartDateTimeOffset, 7'200'000'000);
}

// The fields share one setting and the later one wins, but a "No" changes nothing: it neither
// selects an action nor cancels an earlier one. The "Force" fields act by presence, whatever their
// value.
TEST(ActionSettingsFieldsTest, PostActionFieldsApplyInFieldOrder) {
    struct Row {
        std::vector<FieldText> fields;
        PostActionBehavior expected;
    };
    const std::vector<Row> rows = {
        {{{"ForceRestartDelay", "60"}, {"ShutdownAfterAction", "Yes"}},
         PostActionBehavior::Shutdown},
        {{{"ShutdownAfterAction", "Yes"}, {"ForceRestartDelay", "60"}},
         PostActionBehavior::Restart},
        {{{"ForceShutdownDelay", ""}}, PostActionBehavior::Shutdown},
        {{{"ForceShutdownDelay", ""}, {"RestartAfterAction", "Yes"}}, PostActionBehavior::Restart},
        {{{"ForceShutdownDelay", ""}, {"RestartAfterAction", "No"}}, PostActionBehavior::Shutdown},
        {{{"ShutdownAfterAction", "No"}}, PostActionBehavior::Nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields.front().name);
        auto fields = row.fields;
        // A version of 7 or later keeps the derivation of deadlines out of this test.
        fields.push_back({"CreationCVNVersion", "8.1"});
        const ActionSettings s = Read(fields).settings;
        EXPECT_EQ(s.PostActionBehavior, row.expected);
    }
    // The forced restart comes after the stored deadline behaviour and so replaces it with
    // RunAutomatically.
    const ActionSettings forced = Read({{"PostActionDeadlineBehavior", "ForceToRun"},
                                        {"ForceRestartDelay", "60"},
                                        {"CreationCVNVersion", "8.1"}})
                                      .settings;
    EXPECT_EQ(forced.PostActionDeadlineBehavior, ActionDeadlineBehavior::RunAutomatically);
}

// Both the stored deadlines and the delays are given with different lengths, one hour against two,
// so the resulting key shows which source was used.
TEST(ActionSettingsFieldsTest, CreationVersionDecidesWhetherDeadlinesAreDerived) {
    struct Row {
        const char* version;  // null: no "CreationCVNVersion" field
        ActionDeadlineBehavior behavior;
        std::int32_t interval;
        std::int32_t postInterval;
    };
    // Stored: RunAutomatically with "1 hour"; derived from the delays: a timeout of one
    // day gives RunAutomatically, the postponement of two hours the interval.
    const std::vector<Row> rows = {
        {"8.1", ActionDeadlineBehavior::RunAutomatically, kOneHourKey, kOneHourKey},
        {"7", ActionDeadlineBehavior::RunAutomatically, kOneHourKey, kOneHourKey},
        {"6.0", ActionDeadlineBehavior::ForceToRun, kTwoHoursKey, kTwoHoursKey},
        {"6.9.9999", ActionDeadlineBehavior::ForceToRun, kTwoHoursKey, kTwoHoursKey},
        {"", ActionDeadlineBehavior::ForceToRun, kTwoHoursKey, kTwoHoursKey},
        {nullptr, ActionDeadlineBehavior::ForceToRun, kTwoHoursKey, kTwoHoursKey},
    };
    // The threshold is 7: "7" itself keeps the stored values, and "6.9.9999" is still below it. An
    // empty version counts as older and raises nothing, with the same result as a missing field.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version ? row.version : "absent");
        std::vector<FieldText> fields = {
            {"PreActionDeadlineBehavior", "RunAutomatically"},
            {"PreActionDeadlineInterval", "1 hour"},
            {"PostActionDeadlineInterval", "1 hour"},
            {"MessagePostponementDelay", "7200"},
            {"RestartShutdownPostponeDelay", "7200"},
        };
        // A null version leaves the field out altogether, which differs from a field with empty
        // contents.
        if (row.version) fields.push_back({"CreationCVNVersion", row.version});
        const ActionSettings s = Read(fields).settings;
        EXPECT_EQ(s.DeadlineBehavior, row.behavior);
        EXPECT_EQ(s.DeadlineType, PreActionDeadlineType::Interval);
        EXPECT_EQ(s.DeadlineInterval, row.interval);
        EXPECT_EQ(s.PostActionDeadlineInterval, row.postInterval);
        // The postponement is the same in every row, because the derivation reads it without
        // changing it.
        EXPECT_EQ(s.MessagePostponementInterval, kTwoHoursKey);
    }
}

TEST(ActionSettingsFieldsTest, LockFieldsLockByTheirPresence) {
    // Locks go by name alone, so "No" and an empty value still lock. A capital first letter or a
    // trailing space makes a different name, which is ignored.
    const Outcome outcome = Read({{"hasWhoseLocked", "No"},
                                  {"offerCategoryLocked", ""},
                                  {"HasWhoseLocked", "Yes"},
                                  {"retryLocked ", "Yes"}});
    ActionSettingsLocks expected;
    expected.hasWhoseLocked = true;
    expected.offerCategoryLocked = true;
    EXPECT_EQ(outcome.settings.Locks, expected);

    // Every flag by its own name; clearing comes first.
    for (const ActionSettingsLockFlag& flag : ActionSettingsLockFlags()) {
        SCOPED_TRACE(flag.name);
        ActionSettingsLocks locks;
        // A flag set beforehand shows that the reader clears old locks; it must be gone unless the
        // row is for that flag.
        locks.preActionShowUILocked = true;
        ReadActionSettingsLockFields(locks, ObjectWith({{std::string(flag.name), "x"}}));
        ActionSettingsLocks only;
        only.*flag.flag = true;
        // Comparing the whole structure also catches a name that sets a second flag or the wrong
        // one.
        EXPECT_EQ(locks, only);
    }
}

// Each row holds one field that must fail with one exact exception type.
TEST(ActionSettingsFieldsTest, MalformedValuesRaise) {
    struct Row {
        FieldText field;
        // Points to an object that lives until the program ends, so the table can hold plain
        // pointers.
        const std::type_info* error;
    };
    // Some rows mark boundaries. 3000000000 fits 32 unsigned bits but not 31, and 4294967296 is
    // the first value past 32 bits. "8:30-17:45 " has the required eleven characters, so it passes
    // the length check and fails on "8:" as a number. An empty try count fails, unlike an empty
    // retry count.
    const std::vector<Row> rows = {
        {{"RetryCount", "three"}, &typeid(NotANumeral)},
        {{"RetryCount", "3000000000"}, &typeid(NumeralTooLarge)},
        {{"TryCount", "4294967296"}, &typeid(NumeralTooLarge)},
        {{"TryCount", ""}, &typeid(NotANumeral)},
        {{"MessageTimeoutDelay", "-1"}, &typeid(NotANumeral)},
        {{"TemporalDistributionPeriod", "15 "}, &typeid(NotANumeral)},
        {{"StartTime", "1e9"}, &typeid(NotANumeral)},
        {{"EndTime", "18446744073709551615"}, &typeid(NumeralTooLarge)},
        {{"ReferenceTime", "18446744073709551616"}, &typeid(NumeralTooLarge)},
        {{"TimeRange", "08:30-17:4"}, &typeid(MalformedTimeRangeField)},
        {{"TimeRange", ""}, &typeid(MalformedTimeRangeField)},
        {{"TimeRange", "8:30-17:45 "}, &typeid(NotANumeral)},
        {{"CreationCVNVersion", "seven"}, &typeid(MalformedCreationVersionField)},
        {{"PreActionDeadlineBehavior", "runAutomatically"}, &typeid(UnknownActionDeadlineBehavior)},
        {{"PostActionDeadlineBehavior", ""}, &typeid(UnknownActionDeadlineBehavior)},
        {{"ActiveUserRelevance", "RequireUser"}, &typeid(UnknownActiveUserRequirement)},
        {{"ActiveUserType", "allUsers"}, &typeid(UnknownActiveUserType)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field.name + "=" + row.field.contents);
        try {
            (void)Read({row.field});
            // Records a failure without throwing, so the loop goes on to the remaining rows.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& error) {
            // For a polymorphic class, typeid on a reference gives the type actually thrown, so a
            // base or derived class of the expected one does not pass.
            EXPECT_EQ(typeid(error), *row.error);
        }
    }
}

// Stored names need not resemble the enumerators: "not exists current user" reads as
// RequireNoUser. The delays show the interval lookup, where 3600 seconds give the key of one hour
// and 3601 give 0.
TEST(ActionSettingsFieldsTest, EnumerationFieldsReadTheirNames) {
    const ActionSettings s = Read({{"ActiveUserRelevance", "not exists current user"},
                                   {"ActiveUserType", "UsersOfGroups"},
                                   {"MessageTimeoutDelay", "3600"},
                                   {"MessagePostponementDelay", "3601"},
                                   {"CreationCVNVersion", "8.1"}})
                                 .settings;
    EXPECT_EQ(s.ActiveUserRequirement, ActiveUserRequirement::RequireNoUser);
    EXPECT_EQ(s.ActiveUserType, ActiveUserType::UsersOfGroups);
    EXPECT_EQ(s.MessageTimeoutInterval, kOneHourKey);
    EXPECT_EQ(s.MessagePostponementInterval, 0);
}
