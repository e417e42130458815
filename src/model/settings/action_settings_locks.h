#pragma once
// Which groups of action settings are locked: 34 flags, all false when created. The
// flag names are the names under which stored content objects keep them;
// ActionSettingsLockFlags lists them with their members in declared order. Values; any
// thread.

#include <span>
#include <string_view>

struct ActionSettingsLocks {
    friend bool operator==(const ActionSettingsLocks&, const ActionSettingsLocks&) = default;

    bool preActionShowUILocked = false;
    bool preActionTitleLocked = false;
    bool preActionDescriptionLocked = false;
    bool preActionAskToSaveWorkLocked = false;
    bool preActionShowScriptLocked = false;
    bool preActionAllowCancelLocked = false;
    bool preActionDeadlineBehaviorLocked = false;
    bool preActionShowConfirmationLocked = false;
    bool activeUserRequirementLocked = false;
    bool activeUserTypeLocked = false;
    bool hasTimeRangeLocked = false;
    bool hasStartTimeLocked = false;
    bool hasEndTimeLocked = false;
    bool hasDayOfWeekConstraintLocked = false;
    bool hasWhoseLocked = false;
    bool preActionCacheDownloadLocked = false;
    bool reapplyLocked = false;
    bool reapplyLimitLocked = false;
    bool retryLocked = false;
    bool retryWaitBehaviorLocked = false;
    bool hasTemporalDistributionLocked = false;
    bool hasRunningMessageLocked = false;
    bool runningMessageTitleLocked = false;
    bool runningMessageTextLocked = false;
    bool continueOnErrorsLocked = false;
    bool postActionBehaviorLocked = false;
    bool postActionAllowCancelLocked = false;
    bool postActionDeadlineLocked = false;
    bool postActionMessageTitleLocked = false;
    bool postActionMessageTextLocked = false;
    bool isOfferLocked = false;
    bool announceOfferLocked = false;
    bool offerDescriptionHTMLLocked = false;
    bool offerCategoryLocked = false;
};

struct ActionSettingsLockFlag {
    std::string_view name;
    bool ActionSettingsLocks::*flag;
};

// The 34 flags in declared order, each with its name.
std::span<const ActionSettingsLockFlag> ActionSettingsLockFlags();
