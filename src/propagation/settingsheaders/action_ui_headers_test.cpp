/*
 * Checks the header fields of an action by writing them into a RecordedHeaders, which keeps them
 * as name and value pairs in order. MakeAction gives an action with default settings, SetMessage
 * fills in a pre-action message, and Write returns the complete list. Complete lists are compared
 * where order and absence matter; the table test changes a few settings per row and looks at one
 * field. The last test calls the end time and UTC writers directly. Expected values are spelled
 * out as literals, so a change to the text sent to clients shows up here.
 */
#include "propagation/settingsheaders/action_ui_headers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "foundation/base/icu_result.h"
#include "propagation/settingsheaders/recorded_headers_test_support.h"
#include "testing/expected_outcome.h"

namespace {

using propagation_testing::HeaderList;
using propagation_testing::RecordedHeaders;
using testing_support::ExpectedOutcome;
using testing_support::ExpectSuccess;
using testing_support::ExpectThrow;

// A whole number of seconds, so a fraction of a second in a test comes from the offset that the
// test adds.
constexpr TimeInterval kUIIssueTime = 1714979289'000000;  // Mon, 06 May 2024 07:08:09 UTC
constexpr TimeInterval kHour = 3'600'000'000;

// The object carries a name and a relevance but no interface settings, so a test starts from the
// defaults and changes them on the returned Action.
Action MakeAction(std::string_view name = "Patch") {
    DatabaseObject object;
    object.ID = 31;
    object.ContentType = 7;
    object.Name = name;
    object.CreationTime = kUIIssueTime;
    object.AddField("TargetRelevance", "true");
    return Action(object, kUIIssueTime);
}

// Uses a fresh recorder per call, so the list holds the fields of a single WriteActionUIHeaders
// call. The default empty issuer leaves out "action-issuer-name".
HeaderList Write(const Action& action, ActionClients clients, std::string_view issuer = "") {
    RecordedHeaders headers;
    WriteActionUIHeaders(headers, action, clients, issuer);
    return headers.Headers();
}

// A pre-action message that asks to save work, with a confirmation and a deadline.
void SetMessage(ActionSettings& s) {
    s.ShowUI = true;
    s.Title = "Patch & Reboot";
    s.Text = "Install \"now\"";
    s.ShowActionButton = true;
    s.ShowCancelButton = true;
    s.ShowConfirmation = true;
    s.ConfirmationText = "Sure?";
    s.AskToSaveWork = true;
    // An interval choice, not a count of seconds: 14 is written as "86400", which is one day.
    s.DeadlineInterval = 14;
    s.DeadlineBehavior = ActionDeadlineBehavior::RunAutomatically;
    // Has no effect until a test sets PostActionBehavior to Restart or Shutdown; from then on it
    // adds the "60" to "post-action-shutdown".
    s.PostActionDeadlineBehavior = ActionDeadlineBehavior::RunAutomatically;
}

// The message, the times and the post-action are off by default, which leaves two fields. The name
// is the action's own because no title is set, and both kinds of client get the same list because
// they differ only inside the pre-action message.
TEST(ActionUIHeadersTest, DefaultSettingsWriteTheNameAndTheConsoles) {
    const HeaderList expected = {{"action-ui-name", "Patch"}, {"action-ui-remote-consoles", "1"}};
    EXPECT_EQ(Write(MakeAction(), ActionClients::Modern), expected);
    EXPECT_EQ(Write(MakeAction(), ActionClients::Legacy), expected);
}

// Turns on the optional parts together and compares the full list, so a field that moves, repeats
// or goes missing fails the test. The deadline has its interval form here; the absolute form
// excludes it and has rows in the table below.
TEST(ActionUIHeadersTest, EverySettingInItsPlace) {
    Action action = MakeAction();
    ActionSettings& s = action.Settings;
    SetMessage(s);
    s.HasStartTime = true;
    s.StartDateTimeOffset = kHour;
    s.HasEndTime = true;
    // The 999'999 microseconds must not round up: 07:08:09 plus two hours is written as 09:08:09,
    // not 09:08:10.
    s.EndDateTimeOffset = 2 * kHour + 999'999;
    s.UseUTCTime = true;
    s.ActiveUserType = ActiveUserType::UsersOfGroups;
    s.HasRunningMessage = true;
    s.RunningMessageText = "Working...";
    s.PostActionBehavior = PostActionBehavior::Shutdown;
    s.PostActionAllowCancel = true;
    s.PostActionDeadlineInterval = 8;
    s.HasTemporalDistribution = true;
    // One microsecond short of eleven minutes, to show that the period is cut down to "10".
    s.TemporalDistribution = 10 * 60'000'000 + 59'999'999;
    const HeaderList modern = {
        {"action-start-time", "Mon, 06 May 2024 08:08:09"},
        {"action-end-time", "Mon, 06 May 2024 09:08:09"},
        {"action-use-utc", "1"},
        {"action-ui-name", "Patch %26 Reboot"},
        {"action-issuer-name", "J Bloggs%40corp"},
        {"action-ui-1", "0,1,1,"},
        {"action-ui-short-description", "Install %22now%22"},
        {"action-ui-confirmation-message", "Sure%3f"},
        {"action-ui-request-save", "1"},
        {"action-ui-allow-postpone-seconds", "86400"},
        {"action-ui-autorun-seconds", "300"},
        {"action-ui-remote-consoles", "1"},
        {"action-ui-progress-title", "Patch %26 Reboot"},
        {"action-ui-progress-text", "Working%2e%2e%2e"},
        {"post-action-shutdown", "shutdown 60"},
        {"post-action-ui-shutdown-allow-cancel", "1"},
        {"post-action-ui-shutdown-postpone-seconds", "3600"},
        {"post-action-ui-message-title", "Shutdown Now"},
        {"post-action-ui-message-text",
         "Your system administrator is requesting that you shutdown your computer%2e  Please "
         "save any unsaved work and then take this action to shutdown your computer%2e"},
        {"action-ui-end-user-group", "S:Win9x,S:WinNT,L:Administrators"},
        {"action-distribution-period", "10"},
    };
    EXPECT_EQ(Write(action, ActionClients::Modern, "J Bloggs@corp"), modern);

    HeaderList legacy = modern;
    // The legacy list is the modern one with two fields put in before the save request. The 8 is
    // the position of that request in the list above, so an expected field added ahead of it means
    // changing the number; the assertion stops the test when the two disagree.
    const auto save = legacy.begin() + 8;
    ASSERT_EQ(save->first, "action-ui-request-save");
    legacy.insert(save, {{"action-ui-message-title", "Patch %26 Reboot"},
                         {"action-ui-message-text", "Sure%3f"}});
    EXPECT_EQ(Write(action, ActionClients::Legacy, "J Bloggs@corp"), legacy);
}

// One setting changed from a shown message's, and the value of one field it decides
// (nullopt: the field is absent).
TEST(ActionUIHeadersTest, SettingsDecideTheirFields) {
    const struct {
        const char* label;
        std::function<void(Action&)> change;
        ActionClients clients;
        const char* field;
        std::optional<std::string> value;
        ExpectedOutcome outcome;
    } cases[] = {
        {"quote, equals and per cent in the title",
         [](Action& a) { a.Settings.Title = "a\"b=c%d"; }, ActionClients::Modern, "action-ui-name",
         "a%22b%3dc%25d", ExpectSuccess()},
        {"name when the title is empty", [](Action& a) { a.Settings.Title.clear(); },
         ActionClients::Modern, "action-ui-name", "Patch", ExpectSuccess()},
        {"title beyond the deployment encoding",
         [](Action& a) { a.Settings.Title = "Caf\xc3\xa9"; }, ActionClients::Modern,
         "action-ui-name", std::nullopt, ExpectThrow<CharacterSetResult>()},
        {"no message", [](Action& a) { a.Settings.ShowUI = false; }, ActionClients::Legacy,
         "action-ui-1", std::nullopt, ExpectSuccess()},
        {"user required",
         [](Action& a) {
             // The first flag turns to 1 and the second to 0 while the third stays, so swapped
             // positions would not give "1,0,1,".
             a.Settings.ActiveUserRequirement = ActiveUserRequirement::RequireUser;
             a.Settings.ShowActionButton = false;
         },
         ActionClients::Modern, "action-ui-1", "1,0,1,", ExpectSuccess()},
        {"no confirmation", [](Action& a) { a.Settings.ShowConfirmation = false; },
         ActionClients::Modern, "action-ui-confirmation-message", std::nullopt, ExpectSuccess()},
        {"legacy text without confirmation", [](Action& a) { a.Settings.ShowConfirmation = false; },
         ActionClients::Legacy, "action-ui-message-text", "Install %22now%22", ExpectSuccess()},
        {"legacy empty title", [](Action& a) { a.Settings.Title.clear(); }, ActionClients::Legacy,
         "action-ui-message-title", "", ExpectSuccess()},
        {"modern clients get no message title", [](Action&) {}, ActionClients::Modern,
         "action-ui-message-title", std::nullopt, ExpectSuccess()},
        {"no save request", [](Action& a) { a.Settings.AskToSaveWork = false; },
         ActionClients::Modern, "action-ui-request-save", "0", ExpectSuccess()},
        {"absolute deadline",
         [](Action& a) {
             a.Settings.DeadlineType = PreActionDeadlineType::Absolute;
             // One hour and one microsecond before the issue time. The text expected is 06:08:09,
             // not 06:08:08, so the odd microsecond must not pull the result back by a second.
             a.Settings.DeadlineOffset = -kHour - 1;
         },
         ActionClients::Modern, "action-ui-deadline-to-run", "Mon, 06 May 2024 06:08:09",
         ExpectSuccess()},
        {"absolute deadline leaves out the postponement",
         [](Action& a) { a.Settings.DeadlineType = PreActionDeadlineType::Absolute; },
         ActionClients::Modern, "action-ui-allow-postpone-seconds", std::nullopt, ExpectSuccess()},
        {"deadline forces the action",
         [](Action& a) { a.Settings.DeadlineBehavior = ActionDeadlineBehavior::ForceToRun; },
         ActionClients::Modern, "action-ui-autorun-seconds", std::nullopt, ExpectSuccess()},
        {"local users only",
         [](Action& a) { a.Settings.ActiveUserType = ActiveUserType::LocalUsers; },
         ActionClients::Modern, "action-ui-remote-consoles", "0", ExpectSuccess()},
        {"restart without a deadline behaviour",
         [](Action& a) {
             // ForceToRun replaces the RunAutomatically from SetMessage, so no seconds follow and
             // the value ends in a blank.
             a.Settings.PostActionBehavior = PostActionBehavior::Restart;
             a.Settings.PostActionDeadlineBehavior = ActionDeadlineBehavior::ForceToRun;
         },
         ActionClients::Modern, "post-action-shutdown", "restart ", ExpectSuccess()},
        {"restart title given",
         [](Action& a) {
             a.Settings.PostActionBehavior = PostActionBehavior::Restart;
             a.Settings.PostActionTitle = "Reboot & go";
         },
         ActionClients::Modern, "post-action-ui-message-title", "Reboot %26 go", ExpectSuccess()},
        {"unknown post-action behaviour",
         [](Action& a) { a.Settings.PostActionBehavior = static_cast<PostActionBehavior>(3); },
         ActionClients::Modern, "post-action-shutdown", std::nullopt, ExpectSuccess()},
        {"group users where no user may be logged on",
         [](Action& a) {
             // The groups alone would bring in the field; the requirement that no user is present
             // takes it out again.
             a.Settings.ActiveUserType = ActiveUserType::UsersOfGroups;
             a.Settings.ActiveUserRequirement = ActiveUserRequirement::RequireNoUser;
         },
         ActionClients::Modern, "action-ui-end-user-group", std::nullopt, ExpectSuccess()},
        {"group users by name",
         [](Action& a) {
             a.Settings.ActiveUserType = ActiveUserType::UsersOfGroups;
             // A comma separates the parts of the list, so one inside a name has to be encoded:
             // "A,B" becomes "A%2cB", while the comma before "S-1-5" stays plain.
             a.Settings.UIGroupConstraints = {UIGroupConstraint::LocalGroup("Power Users"),
                                              UIGroupConstraint::DomainGroup("A,B", "S-1-5")};
         },
         ActionClients::Modern, "action-ui-end-user-group", "L:Power%20Users,D:A%2cB,S-1-5",
         ExpectSuccess()},
        {"distribution under a minute",
         [](Action& a) {
             a.Settings.HasTemporalDistribution = true;
             a.Settings.TemporalDistribution = 59'999'999;
         },
         ActionClients::Modern, "action-distribution-period", "0", ExpectSuccess()},
        {"start time without its flag", [](Action& a) { a.Settings.StartDateTimeOffset = kHour; },
         ActionClients::Modern, "action-start-time", std::nullopt, ExpectSuccess()},
        {"start time in the settings' reference time",
         [](Action& a) {
             a.Settings.HasStartTime = true;
             // Time zero in a zone one hour ahead of UTC. The value is written as it reads in its
             // own zone, 01:00:00, and not converted to UTC.
             a.IssueTime = DateTime(0, ZoneOffset::FromSeconds(3600));
         },
         ActionClients::Modern, "action-start-time", "Thu, 01 Jan 1970 01:00:00", ExpectSuccess()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        Action action = MakeAction();
        // The full message is set first and the row's change comes after it, so a row can take
        // back a single setting. With the order reversed, SetMessage would overwrite changes such
        // as an empty title.
        SetMessage(action.Settings);
        row.change(action);
        RecordedHeaders headers;
        // The comparison sits inside the callback: in a row that expects a throw the writer leaves
        // before reaching it, so that row's value is not compared.
        row.outcome([&] {
            WriteActionUIHeaders(headers, action, row.clients, "");
            EXPECT_EQ(headers.Find(row.field), row.value);
        });
    }
}

// The rows set no end offset, so the expected 8 May, two days after the issue time, comes from the
// default settings.
TEST(ActionUIHeadersTest, GroupComponentsGetEndTimeAndUTCAlone) {
    const struct {
        const char* label;
        bool hasEndTime;
        bool utc;
        HeaderList endTime;
        HeaderList useUTC;
    } cases[] = {
        {"neither", false, false, {}, {}},
        {"end time in UTC",
         true,
         true,
         {{"action-end-time", "Wed, 08 May 2024 07:08:09"}},
         {{"action-use-utc", "1"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        Action action = MakeAction();
        action.Settings.HasEndTime = row.hasEndTime;
        action.Settings.UseUTCTime = row.utc;
        // Separate recorders show that each function writes its own field and nothing of the
        // other's.
        RecordedHeaders endTime;
        WriteActionEndTime(endTime, action);
        EXPECT_EQ(endTime.Headers(), row.endTime);
        RecordedHeaders useUTC;
        WriteActionUseUTC(useUTC, action);
        EXPECT_EQ(useUTC.Headers(), row.useUTC);
    }
}

}  // namespace
