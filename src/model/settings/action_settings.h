#pragma once
// The complete options of how a content item's action runs: the pre-action message and
// its deadline, user requirements, scheduling, retries and reapplication, the
// post-action restart or shutdown, the running message, offers and the lock record. A
// plain value: default construction gives every default; copies are deep; optional
// parts are std::optional (absent differs from a present empty text). Interval keys
// are ActionMessageTimeInterval keys. Not synchronised; one thread at a time.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "foundation/time/date_time.h"
#include "model/settings/action_settings_enumerations.h"
#include "model/settings/action_settings_locks.h"
#include "model/settings/ui_group_constraint.h"

struct ActionSettings {
    // Every field back to its default; the group constraints become the three defaults.
    void SetDefaults() { *this = ActionSettings(); }

    // The issue time advanced by the offset's whole seconds (truncated toward zero). The
    // result keeps the issue time's zone; the Has... flags and the absolute forms are
    // not consulted.
    DateTime GetStartDateTime(const DateTime& issueTime) const;
    DateTime GetEndDateTime(const DateTime& issueTime) const;
    DateTime GetDeadline(const DateTime& issueTime) const;

    // PostActionText, or the default text of a shutdown (for Shutdown) or of a restart
    // (for every other behaviour), through the message-template overrides.
    std::string GetPostActionMessageText() const;
    // The same for PostActionTitle: "Shutdown Now" or "Restart Now".
    std::string GetPostActionMessageTitle() const;

    // The deadline fields from the older postponement and timeout fields.
    void DeriveDeadlines();
    // A fresh all-false lock record when there is none.
    void EnsureLocks();

    bool ShowUI = false;
    std::string Title;
    std::string Text;
    bool AskToSaveWork = false;
    bool ShowActionButton = false;
    bool ShowCancelButton = false;
    ActionDeadlineBehavior DeadlineBehavior = ActionDeadlineBehavior::RunAutomatically;
    PreActionDeadlineType DeadlineType = PreActionDeadlineType::Interval;
    std::int32_t DeadlineInterval = 14;
    TimeInterval DeadlineOffset = 86'400'000'000;
    bool ShowConfirmation = false;
    std::string ConfirmationText;
    std::optional<std::int32_t> MessagePostponementInterval;
    std::optional<std::int32_t> MessageTimeoutInterval;
    ::ActiveUserRequirement ActiveUserRequirement = ::ActiveUserRequirement::NoRequirement;
    ::ActiveUserType ActiveUserType = ::ActiveUserType::AllUsers;
    UIGroupConstraintList UIGroupConstraints = {UIGroupConstraint::Win9xGroup(),
                                                UIGroupConstraint::WinNTGroup(),
                                                UIGroupConstraint::LocalGroup("Administrators")};
    bool HasTimeRange = false;
    TimeOfDay TimeRangeStart{1, 0, 0};
    TimeOfDay TimeRangeEnd{2, 59, 0};
    bool HasStartTime = false;
    TimeInterval StartDateTimeOffset = 0;
    std::optional<DateTime> StartDateTime;
    bool HasEndTime = true;
    TimeInterval EndDateTimeOffset = 172'800'000'000;
    std::optional<DateTime> EndDateTime;
    bool HasDayOfWeekConstraint = false;
    // 0 Sunday to 6 Saturday.
    std::set<std::int32_t> DaysOfWeek = {0, 6};
    bool UseUTCTime = false;
    bool HasWhose = false;
    std::string WhoseProperty;
    std::string WhoseRelation = "matches";
    std::string WhoseValue;
    std::optional<std::int32_t> WhoseQuestionID;
    bool PreActionCacheDownload = false;
    bool Reapply = false;
    bool HasReapplyInterval = false;
    bool HasReapplyLimit = true;
    std::int32_t ReapplyLimit = 3;
    std::int32_t ReapplyInterval = 6;
    bool HasRetry = false;
    std::int32_t RetryCount = 3;
    ::RetryWaitBehavior RetryWaitBehavior = ::RetryWaitBehavior::WaitForInterval;
    std::int32_t RetryWaitInterval = 8;
    bool HasTemporalDistribution = false;
    TimeInterval TemporalDistribution = 300'000'000;
    bool HasRunningMessage = false;
    std::string RunningMessageText;
    bool ContinueOnErrors = true;
    ::PostActionBehavior PostActionBehavior = ::PostActionBehavior::Nothing;
    bool PostActionAllowCancel = false;
    ActionDeadlineBehavior PostActionDeadlineBehavior = ActionDeadlineBehavior::RunAutomatically;
    std::int32_t PostActionDeadlineInterval = 14;
    std::optional<std::string> PostActionTitle;
    std::optional<std::string> PostActionText;
    std::optional<std::int32_t> PostActionPostponementInterval;
    std::optional<std::int32_t> PostActionTimeoutInterval;
    bool IsOffer = false;
    bool AnnounceOffer = false;
    std::string OfferCategory;
    std::string OfferDescriptionHTML;
    std::optional<ActionSettingsLocks> Locks;
};
