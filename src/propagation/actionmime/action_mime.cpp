/*
 * Assembles the complete documents for an action from the header block and body parts written
 * elsewhere. WriteActionDigest checks its input, settles the form, writes the outer headers and
 * then calls WriteActionMIME with a writer whose output is a part of the digest. Both functions
 * follow the same order: checks, receiver start, headers ending in Content-Type, body, multipart
 * finish, receiver finish.
 */
#include "propagation/actionmime/action_mime.h"

#include <string>

#include "data/mime/header_field_writers.h"
#include "data/mime/message_writer.h"
#include "foundation/grammar/interval_language.h"
#include "foundation/log/requirement.h"
#include "propagation/actionmime/action_message_steps.h"
#include "propagation/actionmime/header_value_forms.h"
#include "propagation/analysismime/action_analysis_mime.h"
#include "propagation/settingsheaders/header_text_forms.h"

namespace {

// The quotes are needed because a MIME boundary may contain characters that a bare parameter value
// may not.
std::string QuotedBoundary(const MultipartWriter& parts) {
    return "\"" + std::string(parts.GetBoundary()) + "\"";
}

// Special server actions override everything else. An offer for legacy clients becomes Modern, but
// a SubscriptionAction stays Legacy even when the clients are Modern.
ActionClients ChooseForm(const Action& action, ActionClients clients) {
    const bool modern =
        clients == ActionClients::Modern || action.Settings.IsOffer || action.IsMailboxAction;
    return modern && !IsServerSpecialAction(action) ? ActionClients::Modern : ActionClients::Legacy;
}

}  // namespace

bool IsServerSpecialAction(const Action& action) {
    return action.Kind == ActionKind::ComputerGroupAction ||
           action.Kind == ActionKind::ManagementRightsAction ||
           action.Kind == ActionKind::SubscriptionAction;
}

void WriteActionMIME(MessageReceiver& receiver, const IANANamedTextEncoding& encoding,
                     const Action& action, ActionClients form, const ActionMessageTexts& texts,
                     const CipherParameters* keyAndIV, const SecureParameters& secureParameters,
                     const ActionGroupTies& group) {
    FERRIO_REQUIRE(secureParameters.empty() || keyAndIV != nullptr);
    RequireWritableHeaderNames(action);
    // The structure refers to the caller's objects and is used only during this call.
    const ActionMessageInputs inputs{encoding, action,           form, texts,
                                     keyAndIV, secureParameters, group};
    // Created before the headers because its boundary must be named in Content-Type, ahead of the
    // body it separates.
    MultipartWriter parts;
    receiver.Start(0);
    WriteActionHeaderBlock(receiver, inputs);
    WriteHeaderField(receiver, "Content-Type",
                     "multipart/related; boundary=" + QuotedBoundary(parts) + "; type=\"" +
                         std::string(kActionPartType) + "\"");
    parts.SetOutput(receiver.StartBody(0));
    parts.Start(0);
    WriteActionParts(parts, inputs);
    parts.Finish(0);
    receiver.Finish(0);
}

void WriteActionDigest(MessageReceiver& receiver, const IANANamedTextEncoding& encoding,
                       const Action& action, ActionClients clients, const ActionMessageTexts& texts,
                       const CipherParameters* keyAndIV, const SecureParameters& secureParameters) {
    // Group components are refused because the digest passes on empty group ties, which would lose
    // their start, end and member actions.
    FERRIO_REQUIRE(!IsMultipleActionGroupMember(action) && !IsStartEndAction(action));
    FERRIO_REQUIRE(secureParameters.empty() || keyAndIV != nullptr);
    // WriteActionMIME repeats this check and the one for the key, but by then the digest has begun
    // its output. Checking here keeps a refusal from leaving a partial document.
    RequireWritableHeaderNames(action);
    const ActionClients form = ChooseForm(action, clients);
    MultipartWriter parts;
    receiver.Start(0);
    WriteHeaderField(receiver, "MIME-Version", "1.0");
    WriteHeaderField(receiver, "Character-Set", encoding.Name());
    WriteEncodedHeaderField(receiver, "Subject", action.Name, encoding);
    // Targeting by computer ID is repeated on the digest itself, except for mailbox actions.
    if (action.Targeting.GetKind() == TargetingKind::ComputerIds && !action.IsMailboxAction) {
        EditableRelevance targeting = ReadEditableText(action.Targeting);
        const std::string stripped = StripAndEncodeRelevance(targeting.text, encoding);
        WriteBackEditableText(targeting);
        WriteHeaderField(receiver, "X-Relevant-When", stripped);
    }
    // The second condition matters for a special server action that is also an offer: ChooseForm
    // keeps it Legacy, yet it still gets the version condition.
    if (form == ActionClients::Modern || action.Settings.IsOffer) {
        WriteHeaderField(receiver, "X-Relevant-When", "version of client >= \"7.0\"");
    }
    if (action.EvaluationPeriod) {
        // Copied into a string because the view belongs to a temporary that is gone after this
        // statement.
        const std::string period(FormatTimeIntervalText(*action.EvaluationPeriod).view());
        WriteHeaderField(receiver, "X-Relevance-Evaluation-Period", period);
        WriteHeaderField(receiver, "X-Relevance-Child-Evaluation-Period", period);
    }
    WriteHeaderField(receiver, "Content-Type",
                     "multipart/digest; boundary=" + QuotedBoundary(parts));
    parts.SetOutput(receiver.StartBody(0));
    parts.Start(0);
    const ActionGroupTies noGroup;
    MessageWriter actionMessage;
    actionMessage.SetOutput(parts.StartPart(0));
    // The form chosen above is passed on, not `clients`, since WriteActionMIME does not choose
    // again. The nested message must be finished before EndPart closes its part.
    WriteActionMIME(actionMessage, encoding, action, form, texts, keyAndIV, secureParameters,
                    noGroup);
    parts.EndPart(0);
    // A legacy digest gets the analysis as a second part; a modern digest, or one for a special
    // server action, holds the action message alone.
    if (form == ActionClients::Legacy && !IsServerSpecialAction(action)) {
        MessageWriter analysis;
        analysis.SetOutput(parts.StartPart(0));
        WriteActionAnalysisMIME(analysis, encoding, action, std::nullopt, std::nullopt,
                                noGroup.members);
        parts.EndPart(0);
    }
    parts.Finish(0);
    receiver.Finish(0);
}
