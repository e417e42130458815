/*
 * Turns an action's settings into header fields, written one after another into the caller's
 * receiver. WriteActionUIHeaders is the entry point: it writes times, name and issuer, then hands
 * over to WritePreActionMessage if a message is to be shown and to WritePostAction if a restart or
 * shutdown follows. A part whose setting is off is left out rather than written empty. Offsets in
 * the settings become dates relative to the action's IssueTime. The end time and UTC writers can
 * also be called on their own and give the same fields.
 */
#include "propagation/settingsheaders/action_ui_headers.h"

#include <string>

#include "data/mime/header_field_writers.h"
#include "model/settings/action_message_time_interval.h"
#include "propagation/settingsheaders/header_text_forms.h"

namespace {

// A TimeInterval counts microseconds here, so dividing by these constants gives whole units and
// drops the remainder.
constexpr TimeInterval kMicrosecondsPerSecond = 1'000'000;
constexpr TimeInterval kMicrosecondsPerMinute = 60 * kMicrosecondsPerSecond;
// The pre-action message runs the action on its own after five minutes.
constexpr std::string_view kAutorunSeconds = "300";
// A restart or shutdown that runs on its own waits one minute (interval choice 0).
constexpr std::string_view kPostActionAutorunSeconds = "60";

// The choice selects one of a list of intervals and is not itself a duration: choice 8 comes out
// as "3600" and choice 14 as "86400".
std::string IntervalSeconds(std::int32_t choice) {
    return std::to_string(ActionMessageTimeIntervalToTimeInterval(choice) / kMicrosecondsPerSecond);
}

// Fixed order: user required, action button, cancel button. A comma follows each flag, the last
// included, so both buttons without a required user give "0,1,1,".
std::string MessageFlags(const ActionSettings& settings) {
    std::string flags;
    for (const bool flag : {settings.ActiveUserRequirement == ActiveUserRequirement::RequireUser,
                            settings.ShowActionButton, settings.ShowCancelButton}) {
        flags += FlagHeaderText(flag);
        flags += ',';
    }
    return flags;
}

void WritePreActionMessage(MessageReceiver& receiver, const Action& action, ActionClients clients) {
    const ActionSettings& settings = action.Settings;
    WriteHeaderField(receiver, "action-ui-1", MessageFlags(settings));
    WriteURLEncodedHeaderField(receiver, "action-ui-short-description", settings.Text);
    if (settings.ShowConfirmation) {
        WriteURLEncodedHeaderField(receiver, "action-ui-confirmation-message",
                                   settings.ConfirmationText);
    }
    // There is one text field for legacy clients, so the confirmation takes the place of the
    // description when it is shown. The title goes out even when empty, without the fallback to
    // the action's name that "action-ui-name" has.
    if (clients == ActionClients::Legacy) {
        WriteURLEncodedHeaderField(receiver, "action-ui-message-title", settings.Title);
        WriteURLEncodedHeaderField(
            receiver, "action-ui-message-text",
            settings.ShowConfirmation ? settings.ConfirmationText : settings.Text);
    }
    WriteHeaderField(receiver, "action-ui-request-save", FlagHeaderText(settings.AskToSaveWork));
    // Either a date or a number of seconds is written, never both.
    if (settings.DeadlineType == PreActionDeadlineType::Absolute) {
        WriteDateTimeHeaderField(receiver, "action-ui-deadline-to-run",
                                 settings.GetDeadline(action.IssueTime));
    } else {
        WriteHeaderField(receiver, "action-ui-allow-postpone-seconds",
                         IntervalSeconds(settings.DeadlineInterval));
    }
    if (settings.DeadlineBehavior == ActionDeadlineBehavior::RunAutomatically) {
        WriteHeaderField(receiver, "action-ui-autorun-seconds", kAutorunSeconds);
    }
}

void WritePostAction(MessageReceiver& receiver, const ActionSettings& settings) {
    // The blank after the word stays when no seconds follow, so a restart that does not run on its
    // own is written as "restart ".
    std::string shutdown =
        settings.PostActionBehavior == PostActionBehavior::Restart ? "restart " : "shutdown ";
    if (settings.PostActionDeadlineBehavior == ActionDeadlineBehavior::RunAutomatically) {
        shutdown += kPostActionAutorunSeconds;
    }
    WriteHeaderField(receiver, "post-action-shutdown", shutdown);
    WriteHeaderField(receiver, "post-action-ui-shutdown-allow-cancel",
                     FlagHeaderText(settings.PostActionAllowCancel));
    WriteHeaderField(receiver, "post-action-ui-shutdown-postpone-seconds",
                     IntervalSeconds(settings.PostActionDeadlineInterval));
    WriteURLEncodedHeaderField(receiver, "post-action-ui-message-title",
                               settings.GetPostActionMessageTitle());
    WriteURLEncodedHeaderField(receiver, "post-action-ui-message-text",
                               settings.GetPostActionMessageText());
}

}  // namespace

void WriteActionUIHeaders(MessageReceiver& receiver, const Action& action, ActionClients clients,
                          std::string_view issuerName) {
    const ActionSettings& settings = action.Settings;
    if (settings.HasStartTime) {
        WriteDateTimeHeaderField(receiver, "action-start-time",
                                 settings.GetStartDateTime(action.IssueTime));
    }
    WriteActionEndTime(receiver, action);
    WriteActionUseUTC(receiver, action);
    WriteURLEncodedHeaderField(receiver, "action-ui-name",
                               settings.Title.empty() ? action.Name : settings.Title);
    if (!issuerName.empty()) WriteURLEncodedHeaderField(receiver, "action-issuer-name", issuerName);
    if (settings.ShowUI) WritePreActionMessage(receiver, action, clients);
    WriteHeaderField(receiver, "action-ui-remote-consoles",
                     FlagHeaderText(settings.ActiveUserType != ActiveUserType::LocalUsers));
    if (settings.HasRunningMessage) {
        WriteURLEncodedHeaderField(receiver, "action-ui-progress-title", settings.Title);
        WriteURLEncodedHeaderField(receiver, "action-ui-progress-text",
                                   settings.RunningMessageText);
    }
    // WritePostAction takes whatever is not Restart for a shutdown, so both values are tested
    // here; any other value, even one outside the enumeration, writes no post-action field.
    if (settings.PostActionBehavior == PostActionBehavior::Restart ||
        settings.PostActionBehavior == PostActionBehavior::Shutdown) {
        WritePostAction(receiver, settings);
    }
    if (settings.ActiveUserRequirement != ActiveUserRequirement::RequireNoUser &&
        settings.ActiveUserType == ActiveUserType::UsersOfGroups) {
        WriteHeaderField(receiver, "action-ui-end-user-group",
                         FormatUIGroupConstraint(settings.UIGroupConstraints));
    }
    // Whole minutes, rounded down: 10 minutes 59.999999 seconds gives "10", and less than a minute
    // gives "0".
    if (settings.HasTemporalDistribution) {
        WriteHeaderField(receiver, "action-distribution-period",
                         std::to_string(settings.TemporalDistribution / kMicrosecondsPerMinute));
    }
}

void WriteActionEndTime(MessageReceiver& receiver, const Action& action) {
    if (!action.Settings.HasEndTime) return;
    WriteDateTimeHeaderField(receiver, "action-end-time",
                             action.Settings.GetEndDateTime(action.IssueTime));
}

void WriteActionUseUTC(MessageReceiver& receiver, const Action& action) {
    if (action.Settings.UseUTCTime) WriteHeaderField(receiver, "action-use-utc", "1");
}
