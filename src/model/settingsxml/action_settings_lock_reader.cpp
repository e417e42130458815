/*
 * Sets boolean lock flags from XML by table. A table pairs element names with pointers to the
 * flags they govern, and ReadTable applies one table to the children of one element.
 * ReadActionSettingsLocks runs the table of plain settings first and then the one for each known
 * section, so a section can still change a flag that it shares with the plain settings.
 */
#include "model/settingsxml/action_settings_lock_reader.h"

#include <span>
#include <string_view>

namespace {

// Replace lets a later element clear the flag again; Or can only set it.
enum class Combine { Replace, Or };

struct LockElement {
    std::string_view name;
    bool ActionSettingsLocks::*flag;
    Combine combine = Combine::Replace;
};

using L = ActionSettingsLocks;

// Row order matters where rows share a flag. "PreActionShowUI" comes after "HasMessage" and
// overrules it, and the Or row of "ReapplyInterval" must follow "Reapply", whose Replace would
// otherwise wipe it out.
constexpr LockElement kSettingsElements[] = {
    {"ActionUITitle", &L::preActionTitleLocked},
    {"HasMessage", &L::preActionShowUILocked},
    {"PreActionShowUI", &L::preActionShowUILocked},
    {"HasRunningMessage", &L::hasRunningMessageLocked},
    {"TimeRange", &L::hasTimeRangeLocked},
    {"StartDateTimeOffset", &L::hasStartTimeLocked},
    {"EndDateTimeOffset", &L::hasEndTimeLocked},
    {"DayOfWeekConstraint", &L::hasDayOfWeekConstraintLocked},
    {"ActiveUserType", &L::activeUserTypeLocked},
    {"ActiveUserRequirement", &L::activeUserRequirementLocked},
    {"Whose", &L::hasWhoseLocked},
    {"PreActionCacheDownload", &L::preActionCacheDownloadLocked},
    {"Reapply", &L::reapplyLocked},
    {"ReapplyLimit", &L::reapplyLimitLocked},
    {"ReapplyInterval", &L::reapplyLocked, Combine::Or},
    {"RetryCount", &L::retryLocked},
    {"RetryWait", &L::retryWaitBehaviorLocked},
    {"TemporalDistribution", &L::hasTemporalDistributionLocked},
    {"ContinueOnErrors", &L::continueOnErrorsLocked},
    {"IsOffer", &L::isOfferLocked},
    {"AnnounceOffer", &L::announceOfferLocked},
    {"OfferDescriptionHTML", &L::offerDescriptionHTMLLocked},
    {"OfferCategory", &L::offerCategoryLocked},
};

// "Title" shares its flag with "ActionUITitle", so a 0 here unlocks what a 1 there had locked. A
// "Timeout" of 1 keeps the deadline behavior locked although "DeadlineBehavior" is 0.
constexpr LockElement kPreActionElements[] = {
    {"Title", &L::preActionTitleLocked},
    {"Text", &L::preActionDescriptionLocked},
    {"AskToSaveWork", &L::preActionAskToSaveWorkLocked},
    {"ShowActionButton", &L::preActionShowScriptLocked},
    {"ShowCancelButton", &L::preActionAllowCancelLocked},
    {"DeadlineBehavior", &L::preActionDeadlineBehaviorLocked},
    {"Postponement", &L::preActionDeadlineBehaviorLocked, Combine::Or},
    {"Timeout", &L::preActionDeadlineBehaviorLocked, Combine::Or},
    {"ShowConfirmation", &L::preActionShowConfirmationLocked},
};

constexpr LockElement kRunningMessageElements[] = {
    {"Text", &L::runningMessageTextLocked},
};

// Three names share the deadline flag and all replace it, so the last one present in this order
// decides: "Postponement" 1 with "Deadline" 0 ends unlocked.
constexpr LockElement kPostActionElements[] = {
    {"Behavior", &L::postActionBehaviorLocked},
    {"AllowCancel", &L::postActionAllowCancelLocked},
    {"Postponement", &L::postActionDeadlineLocked},
    {"Timeout", &L::postActionDeadlineLocked},
    {"Deadline", &L::postActionDeadlineLocked},
    {"Title", &L::postActionMessageTitleLocked},
    {"Text", &L::postActionMessageTextLocked},
};

// The table's elements in the table's order, each child of a name in document order.
void ReadTable(const XMLElement& element, std::span<const LockElement> table,
               ActionSettingsLocks& locks) {
    for (const LockElement& entry : table) {
        for (const XMLElement& child : element.GetChildren()) {
            if (child.GetName() != entry.name) continue;
            bool& flag = locks.*entry.flag;
            const bool value = ReadXMLBool(child);
            flag = entry.combine == Combine::Or ? flag || value : value;
        }
    }
}

}  // namespace

void ReadActionSettingsLocks(const XMLElement& element, ActionSettingsLocks& locks) {
    ReadTable(element, kSettingsElements, locks);
    for (const XMLElement& section : element.GetChildren()) {
        const std::string& name = section.GetName();
        if (name == "PreAction" || name == "Message") {
            ReadTable(section, kPreActionElements, locks);
        } else if (name == "RunningMessage") {
            ReadTable(section, kRunningMessageElements, locks);
        } else if (name == "PostActionBehavior") {
            ReadTable(section, kPostActionElements, locks);
        }
    }
}
