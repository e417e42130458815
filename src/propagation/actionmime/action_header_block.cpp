/*
 * Writes the header fields of one action message to a receiver, in the modern or the legacy form.
 * WriteActionHeaderBlock builds a short-lived HeaderBlock over the inputs; its Write sets the
 * field order and leaves the larger groups of fields to helpers that branch on the form and on
 * group membership. RequireWritableHeaderNames stands apart: it checks the action's own header map
 * and has to run before output starts, since Write does not check those names itself.
 */
#include <string>
#include <string_view>

#include "data/mime/header_field_writers.h"
#include "data/mime/message_maker.h"
#include "propagation/actionmime/action_message_steps.h"
#include "propagation/actionmime/classified_relevance.h"
#include "propagation/actionmime/header_value_forms.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/settingsheaders/action_settings_headers.h"
#include "propagation/settingsheaders/action_ui_headers.h"
#include "propagation/settingsheaders/header_text_forms.h"

namespace {

// Pre-group and post-group actions are reported as ordinary sub-actions; a kind not listed here
// becomes plain "Action".
std::string_view ComponentType(const Action& action) {
    switch (action.Kind) {
        case ActionKind::GroupStartAction:
            return "Group StartAction";
        case ActionKind::GroupEndAction:
            return "Group EndAction";
        case ActionKind::GroupSubAction:
        case ActionKind::PreGroupAction:
        case ActionKind::PostGroupAction:
            return "Group SubAction";
        default:
            return "Action";
    }
}

// Holds references only, so the receiver, the inputs and the action must outlive it.
class HeaderBlock {
public:
    HeaderBlock(MessageReceiver& receiver, const ActionMessageInputs& inputs)
        : receiver_(receiver), in_(inputs), action_(inputs.action) {}

    void Write() {
        EncodedField("Subject", action_.Name);
        Field("X-Action-Component-Type", ComponentType(action_));
        if (IsStartEndAction(action_) || IsServerSpecialAction(action_)) {
            Field("X-Action-Suppress-Reporting", "1");
        }
        WriteRelevance();
        WriteApplicability();
        // A legacy message carries success criteria only for a member of a multiple action group;
        // a modern one carries them in every case.
        if (Modern() || IsMultipleActionGroupMember(action_)) WriteSuccessCriteria();
        if (IsMultipleActionGroupMember(action_)) {
            Field("x-group-error-policy",
                  action_.Settings.ContinueOnErrors ? "ContinueOnError" : "AbortOnError");
        }
        Field("X-Mendule-ID", FormatActionID(action_.ID));
        if (IsStartAction(action_)) {
            Field("x-action-group-id-list",
                  JoinActionIDs(CollectActionIDs(in_.group.members), ","));
        }
        // Written only for the exception: a member that does count towards the group gets no
        // field. The urgent flag below likewise appears only when set.
        if (IsMultipleActionGroupMember(action_) && !action_.IncludeInGroup) {
            Field("X-Include-In-Group-Applicability", "false");
        }
        if (action_.IsUrgent) Field("X-Mendule-Urgent", "true");
        if (Modern()) WriteModernSettings();
        // The action's own fields come last, after the fields this class makes.
        for (const auto& [name, value] : action_.MIMEHeaders) EncodedField(name, value);
    }

private:
    bool Modern() const { return in_.form == ActionClients::Modern; }
    std::string Encoded(std::string_view utf8) const {
        return EncodeHeaderText(utf8, in_.encoding);
    }
    // Used for the plain X-Relevant-When fields; relevance written through
    // WriteClassifiedRelevance goes through Encoded instead.
    std::string Stripped(const RelevanceText& relevance) const {
        return StripAndEncodeRelevance(relevance.view(), in_.encoding);
    }
    void Field(std::string_view name, std::string_view value) {
        WriteHeaderField(receiver_, name, value);
    }
    void EncodedField(std::string_view name, std::string_view utf8) {
        WriteEncodedHeaderField(receiver_, name, utf8, in_.encoding);
    }

    // The legacy form writes retry and reapply conditions as two separate X-Relevant-When fields
    // before the site targeting. The modern form writes one targeting entry: the site targeting
    // for group members and actions aimed at computer IDs, otherwise the action's own targeting
    // text.
    void WriteRelevance() {
        if (!Modern()) {
            Field("X-Relevant-When", Stripped(MakeRetryOrReapplyRelevance(action_)));
            Field("X-Relevant-When", Stripped(MakeReapplyIntervalRelevance(action_)));
            WriteSiteTargeting();
        } else if (IsMultipleActionGroupMember(action_) ||
                   action_.Targeting.GetKind() == TargetingKind::ComputerIds) {
            WriteSiteTargeting();
        } else {
            EditableRelevance targeting = ReadEditableText(action_.Targeting);
            // The encoded copy is made before the text is handed back, so the header is written
            // from a string of its own.
            const std::string encoded = Encoded(targeting.text);
            WriteBackEditableText(targeting);
            WriteClassifiedRelevance(receiver_, "Targeting", encoded);
        }
    }

    // A subscription action gets neither field. For others the classification goes first, as it
    // applies to the relevance that follows it.
    void WriteSiteTargeting() {
        if (action_.Kind == ActionKind::SubscriptionAction) return;
        Field("X-Classify-Subsequent-Relevance", "Targeting");
        Field("X-Relevant-When", Stripped(MakeSiteTargetingRelevance(action_)));
    }

    // The modern form sends the action's relevance as it stands. The legacy form sends a relevance
    // built from the action and its group ties instead, and expresses the end time as a second,
    // "Expiration" relevance.
    void WriteApplicability() {
        if (Modern()) {
            WriteClassifiedRelevance(receiver_, "Applicability", Encoded(action_.GetRelevance()));
            return;
        }
        const ActionGroupTies& group = in_.group;
        WriteClassifiedRelevance(receiver_, "Applicability",
                                 Encoded(MakeGroupRelevance(action_, group.startActionID,
                                                            group.endActionID, group.members)
                                             .view()));
        WriteClassifiedRelevance(receiver_, "Expiration",
                                 Encoded(MakeEndTimeRelevance(action_).view()));
    }

    // For OriginalRelevance the modern form just names the option, while the legacy form spells it
    // out: the action has failed when its own relevance is still true. Custom criteria need two
    // fields in both forms, the option and the relevance that signals failure. An option not
    // listed is treated as custom.
    void WriteSuccessCriteria() {
        switch (action_.Criteria.Option) {
            case SuccessCriteriaOption::RunToCompletion:
                Field("X-Success-Criteria", "RunToCompletion");
                break;
            case SuccessCriteriaOption::OriginalRelevance:
                if (Modern()) {
                    Field("X-Success-Criteria", "OriginalRelevance");
                } else {
                    EncodedField("X-Failed-When", action_.GetRelevance());
                }
                break;
            default:
                Field("X-Success-Criteria", "CustomRelevance");
                EncodedField("X-Failed-When", action_.Criteria.CustomRelevance);
                break;
        }
    }

    // Group members get just the end time and the UTC flag; other actions get the full settings
    // and user interface headers. The site context follows for both.
    void WriteModernSettings() {
        if (IsMultipleActionGroupMember(action_)) {
            WriteActionEndTime(receiver_, action_);
            WriteActionUseUTC(receiver_, action_);
        } else {
            WriteActionSettingsHeaders(receiver_, in_.encoding, action_,
                                       GetRequiredClientVersion(action_), in_.texts.distributorName,
                                       in_.texts.offerDescription);
            WriteActionUIHeaders(receiver_, action_, ActionClients::Modern, in_.texts.issuerName);
        }
        Field("site-context", EncodeDeploymentHeaderText(action_.SourceSiteURL));
    }

    MessageReceiver& receiver_;
    const ActionMessageInputs& in_;
    const Action& action_;
};

}  // namespace

void RequireWritableHeaderNames(const Action& action) {
    for (const auto& [name, value] : action.MIMEHeaders) {
        // A name of kNameCapacity bytes is already too long; one byte less still passes. The first
        // bad name ends the check, and an empty map passes.
        if (!IsHeaderFieldName(name) || name.size() >= HeaderMaker::kNameCapacity) {
            throw InvalidActionHeaderName();
        }
    }
}

void WriteActionHeaderBlock(MessageReceiver& receiver, const ActionMessageInputs& inputs) {
    HeaderBlock(receiver, inputs).Write();
}
