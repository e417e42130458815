/*
 * Turns an action and its settings into header fields, written straight to the caller's receiver.
 * The helpers either choose the text for one value or write a related group of fields, leaving out
 * those whose setting is off. The order of the calls in WriteActionSettingsHeaders is the order of
 * the fields in the header block. When a helper throws, the fields before it have already been
 * written.
 */
#include "propagation/settingsheaders/action_settings_headers.h"

#include <string>

#include "data/mime/header_field_writers.h"
#include "model/settings/action_message_time_interval.h"
#include "propagation/settingsheaders/header_text_forms.h"
#include "serverdb/sites/site_url.h"

namespace {

constexpr VersionNumber kModernClientVersion{{7, 0, 0, 0}, 4};
constexpr VersionNumber kUTCClientVersion{{8, 0, 0, 0}, 4};

// Compared with its missing parts as 0, so that a version without parts never passes
// for one that is high enough.
bool NeedsRaising(const VersionNumber& version, const VersionNumber& required) {
    VersionNumber padded = version;
    for (std::uint32_t part = padded.count; part < 4; ++part) padded.parts[part] = 0;
    padded.count = 4;
    return VersionLessThan(padded, required);
}

VersionNumber RequiredClientVersion(const ActionSettings& settings, VersionNumber version) {
    if (NeedsRaising(version, kModernClientVersion)) version = kModernClientVersion;
    if (settings.UseUTCTime && NeedsRaising(version, kUTCClientVersion)) {
        version = kUTCClientVersion;
    }
    return version;
}

// Clients that evaluate a targeting by lists of computers report whether they were
// targeted; every other targeting is judged by relevance.
std::string_view ReportCriteria(const Action& action) {
    const TargetingKind kind = action.Targeting.GetKind();
    return kind == TargetingKind::ComputerIds || kind == TargetingKind::ComputerNames
               ? "IsOrWasTargeted"
               : "IsOrWasRelevant";
}

std::string DaysOfWeekText(const std::set<std::int32_t>& days) {
    std::string text;
    // The set runs in ascending order whatever the order of insertion: {5, 1, 3} gives
    // Mon,Wed,Fri, and Sunday, as 0, comes first.
    for (const std::int32_t day : days) {
        if (!text.empty()) text += ',';
        // A negative day turns into a large unsigned number, so it is refused with InvalidDay just
        // as 7 is.
        text += GetDayOfWeekAbbreviation(static_cast<unsigned>(day));
    }
    return text;
}

// A value outside the enumeration gives an empty text, and the caller still writes the field with
// it.
std::string_view ActiveUserRequirementText(ActiveUserRequirement requirement) {
    switch (requirement) {
        case ActiveUserRequirement::NoRequirement:
            return "None";
        case ActiveUserRequirement::RequireUser:
            return "RequireUser";
        case ActiveUserRequirement::RequireNoUser:
            return "RequireNoUser";
    }
    return {};
}

std::string_view RetryDelayText(const ActionSettings& settings) {
    switch (settings.RetryWaitBehavior) {
        case RetryWaitBehavior::WaitForReboot:
            return "after reboot";
        case RetryWaitBehavior::WaitForInterval:
            // The interval is looked up only in this case, so an unknown one throws here but goes
            // unnoticed when waiting for a reboot.
            return GetActionMessageTimeIntervalName(settings.RetryWaitInterval);
    }
    return {};
}

void WriteTimeConstraints(MessageReceiver& receiver, const ActionSettings& settings) {
    if (settings.HasTimeRange) {
        // Start and end are not compared, so a range over midnight is written as it stands:
        // "22:30:00, 06:00:00".
        const std::string range = std::string(FormatTimeOfDay(settings.TimeRangeStart).view()) +
                                  ", " + std::string(FormatTimeOfDay(settings.TimeRangeEnd).view());
        WriteHeaderField(receiver, "action-time-range", range);
    }
    // An empty set leaves the field out rather than writing it with no days.
    if (settings.HasDayOfWeekConstraint && !settings.DaysOfWeek.empty()) {
        WriteHeaderField(receiver, "action-day-of-week-constraint",
                         DaysOfWeekText(settings.DaysOfWeek));
    }
}

void WriteRetriesAndReapplication(MessageReceiver& receiver, const ActionSettings& settings) {
    WriteHeaderField(receiver, "action-retry-limit", std::to_string(settings.RetryCount));
    WriteHeaderField(receiver, "action-retry-delay", RetryDelayText(settings));
    // The try limit counts the first run too: no reapplication gives 1, and a reapply limit of 3
    // gives 4. Reapplying without a limit writes no field.
    if (!settings.Reapply) {
        WriteHeaderField(receiver, "action-try-limit", "1");
    } else if (settings.HasReapplyLimit) {
        // The sum is made in 64 bits, so a limit of 2147483647 gives 2147483648 and does not
        // overflow.
        WriteHeaderField(receiver, "action-try-limit",
                         std::to_string(std::int64_t{settings.ReapplyLimit} + 1));
    }
    // Depends on its own flag alone, so the delay is written even when Reapply is off.
    if (settings.HasReapplyInterval) {
        WriteHeaderField(receiver, "action-try-delay",
                         GetActionMessageTimeIntervalName(settings.ReapplyInterval));
    }
}

void WriteOffer(MessageReceiver& receiver, const ActionSettings& settings,
                std::string_view offerDescription) {
    if (!settings.IsOffer) return;
    WriteHeaderField(receiver, "x-offer", "1");
    WriteHeaderField(receiver, "offer-announce", FlagHeaderText(settings.AnnounceOffer));
    WriteURLEncodedHeaderField(receiver, "offer-ui-html", offerDescription);
    WriteURLEncodedHeaderField(receiver, "offer-ui-category", settings.OfferCategory);
}

// Exempt actions run even on locked computers. An action from a content item of an
// external site that was not customised leaves the decision to the client.
void WriteLockingExempt(MessageReceiver& receiver, const Action& action) {
    // Checked first and left by a return, so the field is written at most once and the source site
    // does not matter for an exempt action.
    if (action.IsLockingExempt || action.IsTrivialAction ||
        action.Kind == ActionKind::SubscriptionAction) {
        WriteHeaderField(receiver, "locking-exempt", "1");
        return;
    }
    const SiteURL source(action.SourceSiteURL);
    // Writes "0" when any of these holds. Otherwise the field stays absent, which is a third
    // answer and not the same as "0".
    if (!action.HasSourceContent || source.HasActionSiteName() || source.HasOperatorSiteName() ||
        action.HasCustomScript || action.Kind == ActionKind::PlainAction) {
        WriteHeaderField(receiver, "locking-exempt", "0");
    }
}

}  // namespace

void WriteActionSettingsHeaders(MessageReceiver& receiver,
                                const IANANamedTextEncoding& messageEncoding, const Action& action,
                                const VersionNumber& minimumClientVersion,
                                std::string_view distributorName,
                                std::string_view offerDescription) {
    const ActionSettings& settings = action.Settings;
    WriteHeaderField(receiver, "X-Corvane-Minimum-Required-Client-Version",
                     FormatVersion(RequiredClientVersion(settings, minimumClientVersion)));
    WriteHeaderField(receiver, "X-Report-Criteria", ReportCriteria(action));
    // The flag alone decides; an empty relevance would still be written.
    if (settings.HasWhose) {
        WriteEncodedHeaderField(receiver, "action-activation-constraint", action.WhoseRelevance,
                                messageEncoding);
    }
    WriteTimeConstraints(receiver, settings);
    WriteHeaderField(receiver, "action-active-user-requirement",
                     ActiveUserRequirementText(settings.ActiveUserRequirement));
    if (settings.PreActionCacheDownload) {
        WriteHeaderField(receiver, "action-download-during-precachestage", "1");
    }
    WriteRetriesAndReapplication(receiver, settings);
    WriteOffer(receiver, settings, offerDescription);
    if (action.IsTrivialAction) WriteHeaderField(receiver, "trivial-action", "1");
    WriteLockingExempt(receiver, action);
    if (action.IsMailboxAction) WriteHeaderField(receiver, "action-distributor", distributorName);
}
