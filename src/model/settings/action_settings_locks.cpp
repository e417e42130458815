/*
 * Builds the constant table that links each lock flag's name to its member, so that code can walk
 * the flags of an ActionSettingsLocks without spelling them out. The accessor at the end exposes
 * the table as a read-only span.
 */
#include "model/settings/action_settings_locks.h"

#include <array>

namespace {

// Makes name and member pointer from one token, so the two can't drift apart; renaming a member
// also changes the name under which it's listed.
#define FERRIO_LOCK_FLAG(name) \
    ActionSettingsLockFlag { #name, &ActionSettingsLocks::name }

constexpr std::array<ActionSettingsLockFlag, 34> kFlags = {
    FERRIO_LOCK_FLAG(preActionShowUILocked),
    FERRIO_LOCK_FLAG(preActionTitleLocked),
    FERRIO_LOCK_FLAG(preActionDescriptionLocked),
    FERRIO_LOCK_FLAG(preActionAskToSaveWorkLocked),
    FERRIO_LOCK_FLAG(preActionShowScriptLocked),
    FERRIO_LOCK_FLAG(preActionAllowCancelLocked),
    FERRIO_LOCK_FLAG(preActionDeadlineBehaviorLocked),
    FERRIO_LOCK_FLAG(preActionShowConfirmationLocked),
    FERRIO_LOCK_FLAG(activeUserRequirementLocked),
    FERRIO_LOCK_FLAG(activeUserTypeLocked),
    FERRIO_LOCK_FLAG(hasTimeRangeLocked),
    FERRIO_LOCK_FLAG(hasStartTimeLocked),
    FERRIO_LOCK_FLAG(hasEndTimeLocked),
    FERRIO_LOCK_FLAG(hasDayOfWeekConstraintLocked),
    FERRIO_LOCK_FLAG(hasWhoseLocked),
    FERRIO_LOCK_FLAG(preActionCacheDownloadLocked),
    FERRIO_LOCK_FLAG(reapplyLocked),
    FERRIO_LOCK_FLAG(reapplyLimitLocked),
    FERRIO_LOCK_FLAG(retryLocked),
    FERRIO_LOCK_FLAG(retryWaitBehaviorLocked),
    FERRIO_LOCK_FLAG(hasTemporalDistributionLocked),
    FERRIO_LOCK_FLAG(hasRunningMessageLocked),
    FERRIO_LOCK_FLAG(runningMessageTitleLocked),
    FERRIO_LOCK_FLAG(runningMessageTextLocked),
    FERRIO_LOCK_FLAG(continueOnErrorsLocked),
    FERRIO_LOCK_FLAG(postActionBehaviorLocked),
    FERRIO_LOCK_FLAG(postActionAllowCancelLocked),
    FERRIO_LOCK_FLAG(postActionDeadlineLocked),
    FERRIO_LOCK_FLAG(postActionMessageTitleLocked),
    FERRIO_LOCK_FLAG(postActionMessageTextLocked),
    FERRIO_LOCK_FLAG(isOfferLocked),
    FERRIO_LOCK_FLAG(announceOfferLocked),
    FERRIO_LOCK_FLAG(offerDescriptionHTMLLocked),
    FERRIO_LOCK_FLAG(offerCategoryLocked),
};

#undef FERRIO_LOCK_FLAG

// Relies on a bool taking one byte. A 35th flag in the struct makes its size 35 and stops the
// build until the table's length is raised too.
static_assert(sizeof(ActionSettingsLocks) == kFlags.size(), "every flag is listed");

}  // namespace

// The span views an array with static storage, so it stays valid after the call.
std::span<const ActionSettingsLockFlag> ActionSettingsLockFlags() { return kFlags; }
