/*
 * Exercises ActionSettings: its defaults, lock record, offset arithmetic, post-action texts,
 * deadline derivation and copying. The default checks walk the shared row table, while the other
 * tests mostly run small case tables, building fresh settings for each case so that none inherits
 * values from the one before. SetLockNames also serves here as a compact way to assert exactly
 * which flags are set.
 */
#include "model/settings/action_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/templates/format_override.h"
#include "model/settings/action_settings_default_rows.h"

namespace {

// EXPECT_EQ doesn't stop the loop, so one run reports all wrong defaults, each labelled with its
// field name by the trace.
void ExpectDefaults(const ActionSettings& settings) {
    for (const ActionSettingsDefaultRow& row : ActionSettingsDefaultRows()) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(row.actual(settings), row.expected);
    }
}

// Half an hour before midnight on the day before a leap day, at one hour ahead of UTC, so that
// modest offsets already cross day and month boundaries.
const DateTime kIssueTime(Date{28, 2, 2024}, TimeOfDay{23, 30, 0}, ZoneOffset::FromSeconds(3600));

std::string Shown(const DateTime& value) { return std::string(FormatDateTime(value).view()); }

}  // namespace

TEST(ActionSettingsTest, ConstructionAndSetDefaultsGiveEveryDefault) {
    ExpectDefaults(ActionSettings());

    // Changes a container, a day set, an optional text, the lock record and a flag whose default
    // is true, so SetDefaults has to restore each kind, including making the optionals absent
    // again.
    ActionSettings changed;
    changed.UIGroupConstraints = {UIGroupConstraint::LocalGroup("Users")};
    changed.DaysOfWeek = {3};
    changed.PostActionText = "";
    changed.EnsureLocks();
    changed.HasEndTime = false;
    changed.SetDefaults();
    ExpectDefaults(changed);
}

TEST(ActionSettingsTest, EnsureLocksCreatesAllFalseRecordAndKeepsAnExistingOne) {
    ActionSettings settings;
    settings.EnsureLocks();
    // Stops the test if the record is missing, since the loop below dereferences it.
    ASSERT_TRUE(settings.Locks);
    for (const ActionSettingsLockFlag& flag : ActionSettingsLockFlags()) {
        SCOPED_TRACE(flag.name);
        // Reads as the dereferenced record with the entry's member pointer applied, because the
        // unary star binds tighter than the member pointer operator.
        EXPECT_FALSE(*settings.Locks.*flag.flag);
    }
    // A second EnsureLocks that replaced the record would lose this flag and give an empty name
    // list.
    settings.Locks->retryLocked = true;
    settings.EnsureLocks();
    EXPECT_EQ(SetLockNames(*settings.Locks), "retryLocked");
}

TEST(ActionSettingsTest, LockFlagsAreListedInDeclaredOrderWithTheirNames) {
    const auto flags = ActionSettingsLockFlags();
    // Fatal on purpose: the indexed access below needs the entries to exist.
    ASSERT_EQ(flags.size(), 34u);
    EXPECT_EQ(flags.front().name, "preActionShowUILocked");
    EXPECT_EQ(flags[16].name, "reapplyLocked");
    EXPECT_EQ(flags.back().name, "offerCategoryLocked");
    // Each entry points at its own member: setting one flag sets exactly that name.
    for (const ActionSettingsLockFlag& flag : flags) {
        SCOPED_TRACE(flag.name);
        ActionSettingsLocks locks;
        // If two entries shared a member, setting it would list both names, and the comparison
        // with the single name would fail.
        locks.*flag.flag = true;
        EXPECT_EQ(SetLockNames(locks), flag.name);
    }
}

TEST(ActionSettingsTest, OffsetsAdvanceTheIssueTimeByWholeSeconds) {
    struct Case {
        const char* name;
        TimeInterval offset;
        const char* expected;
    };
    // Offsets are in microseconds and are cut to whole seconds toward zero. 1'999'999 adds one
    // second, and -1'500'000 takes one away, giving 23:29:59, where rounding down would give
    // 23:29:58. The last case goes back 23.5 hours and lands exactly on the midnight that begins
    // 28 February.
    const Case cases[] = {
        {"zero", 0, "Wed, 28 Feb 2024 23:30:00 +0100"},
        {"one day over the leap day", 86'400'000'000, "Thu, 29 Feb 2024 23:30:00 +0100"},
        {"into the next month", 2 * 86'400'000'000, "Fri, 01 Mar 2024 23:30:00 +0100"},
        {"leftover microseconds dropped", 1'999'999, "Wed, 28 Feb 2024 23:30:01 +0100"},
        {"negative truncates toward zero", -1'500'000, "Wed, 28 Feb 2024 23:29:59 +0100"},
        {"back over midnight", -23LL * 3'600'000'000 - 1'800'000'000,
         "Wed, 28 Feb 2024 00:00:00 +0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionSettings settings;
        // All three getters should do the same arithmetic on their own offset, so one expected
        // text serves for each.
        settings.StartDateTimeOffset = c.offset;
        settings.EndDateTimeOffset = c.offset;
        settings.DeadlineOffset = c.offset;
        // The absolute forms and the flags play no role.
        settings.StartDateTime = DateTime();
        settings.HasStartTime = false;
        settings.DeadlineType = PreActionDeadlineType::Absolute;
        EXPECT_EQ(Shown(settings.GetStartDateTime(kIssueTime)), c.expected);
        EXPECT_EQ(Shown(settings.GetEndDateTime(kIssueTime)), c.expected);
        EXPECT_EQ(Shown(settings.GetDeadline(kIssueTime)), c.expected);
    }
}

TEST(ActionSettingsTest, PostActionTextsFallBackToTheDefaultsOfTheBehaviour) {
    const std::string restartText =
        "Your system administrator is requesting that you restart your computer.  Please save "
        "any unsaved work and then take this action to restart your computer.";
    const std::string shutdownText =
        "Your system administrator is requesting that you shutdown your computer.  Please save "
        "any unsaved work and then take this action to shutdown your computer.";
    struct Case {
        const char* name;
        PostActionBehavior behavior;
        std::optional<std::string> title;
        std::optional<std::string> text;
        std::string expectedTitle;
        std::string expectedText;
    };
    // An absent text selects the default for the behaviour, whereas a present one is returned as
    // it is, even when empty. Testing for emptiness instead of presence would break the last case.
    const Case cases[] = {
        {"nothing uses the restart texts",
         PostActionBehavior::Nothing,
         {},
         {},
         "Restart Now",
         restartText},
        {"restart", PostActionBehavior::Restart, {}, {}, "Restart Now", restartText},
        {"shutdown", PostActionBehavior::Shutdown, {}, {}, "Shutdown Now", shutdownText},
        {"set texts win", PostActionBehavior::Shutdown, "T", "X", "T", "X"},
        {"set empty texts stay empty", PostActionBehavior::Restart, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionSettings settings;
        settings.PostActionBehavior = c.behavior;
        settings.PostActionTitle = c.title;
        settings.PostActionText = c.text;
        EXPECT_EQ(settings.GetPostActionMessageTitle(), c.expectedTitle);
        EXPECT_EQ(settings.GetPostActionMessageText(), c.expectedText);
    }
}

TEST(ActionSettingsTest, DefaultPostActionTitleTakesAnInstalledOverride) {
    FormatOverrideTable table{{"Shutdown Now", "Jetzt herunterfahren"}};
    GetFormatOverrideContext().AddOverride(table);
    ActionSettings settings;
    settings.PostActionBehavior = PostActionBehavior::Shutdown;
    const std::string title = settings.GetPostActionMessageTitle();
    // The override context outlives this test, so the table is removed before the check and later
    // tests see the built-in title again. The title was already fetched into a local while the
    // override was active.
    GetFormatOverrideContext().RemoveOverride(table);
    EXPECT_EQ(title, "Jetzt herunterfahren");
}

TEST(ActionSettingsTest, DeriveDeadlinesPrefersPostponementAndRunsAutomaticallyOnlyWithTimeout) {
    using Key = std::optional<std::int32_t>;
    struct Case {
        const char* name;
        Key postponement;
        Key timeout;
        ActionDeadlineBehavior behavior;
        std::int32_t interval;
    };
    // The two inputs decide different things: a timeout's presence decides the behaviour, while
    // the interval is the postponement if there is one, else the timeout, else 0. With 5 and 9
    // both set, the action runs automatically with an interval of 5.
    const Case cases[] = {
        {"neither", {}, {}, ActionDeadlineBehavior::ForceToRun, 0},
        {"postponement only", 5, {}, ActionDeadlineBehavior::ForceToRun, 5},
        {"timeout only", {}, 9, ActionDeadlineBehavior::RunAutomatically, 9},
        {"both", 5, 9, ActionDeadlineBehavior::RunAutomatically, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionSettings pre;
        // Starts from the non-default type, so the check below proves that DeriveDeadlines sets
        // Interval itself.
        pre.DeadlineType = PreActionDeadlineType::Absolute;
        pre.MessagePostponementInterval = c.postponement;
        pre.MessageTimeoutInterval = c.timeout;
        pre.DeriveDeadlines();
        EXPECT_EQ(pre.DeadlineType, PreActionDeadlineType::Interval);
        EXPECT_EQ(pre.DeadlineBehavior, c.behavior);
        EXPECT_EQ(pre.DeadlineInterval, c.interval);
        // The pre-action fields leave the post-action deadline to its own older fields.
        EXPECT_EQ(pre.PostActionDeadlineBehavior, ActionDeadlineBehavior::ForceToRun);
        // Zero rather than the default of 14: deriving overwrites the post-action deadline even
        // when neither of its older fields is set.
        EXPECT_EQ(pre.PostActionDeadlineInterval, 0);

        ActionSettings post;
        post.PostActionPostponementInterval = c.postponement;
        post.PostActionTimeoutInterval = c.timeout;
        post.DeriveDeadlines();
        EXPECT_EQ(post.PostActionDeadlineBehavior, c.behavior);
        EXPECT_EQ(post.PostActionDeadlineInterval, c.interval);
        EXPECT_EQ(post.DeadlineBehavior, ActionDeadlineBehavior::ForceToRun);
    }
}

TEST(ActionSettingsTest, CopiesAreDeepAndKeepAbsentPartsAbsent) {
    ActionSettings original;
    original.PostActionTitle = "";
    original.EndDateTime = kIssueTime;
    original.EnsureLocks();
    original.Locks->isOfferLocked = true;

    ActionSettings copy = original;
    // Confirms that the flag is clear in the copy before the original changes, so the later check
    // shows that the two records are separate.
    EXPECT_FALSE(copy.Locks->retryLocked);
    original.Locks->retryLocked = true;
    original.UIGroupConstraints.clear();
    *original.PostActionTitle = "changed";
    EXPECT_EQ(SetLockNames(*copy.Locks), "isOfferLocked");
    // The three default constraints survive in the copy although the original's list was cleared.
    EXPECT_EQ(copy.UIGroupConstraints.size(), 3u);
    EXPECT_EQ(copy.PostActionTitle, "");
    EXPECT_FALSE(copy.PostActionText);
    EXPECT_FALSE(copy.StartDateTime);
    ASSERT_TRUE(copy.EndDateTime);
    EXPECT_EQ(Shown(*copy.EndDateTime), Shown(kIssueTime));

    ActionSettings& self = copy;
    // Self-assignment through a reference; the lock record and the empty but present title must
    // both survive it.
    copy = self;
    EXPECT_EQ(SetLockNames(*copy.Locks), "isOfferLocked");
    EXPECT_EQ(copy.PostActionTitle, "");
}
