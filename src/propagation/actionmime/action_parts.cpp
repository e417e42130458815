/*
 * Writes the parts of an action message into a multipart writer that the caller starts and
 * finishes. The legacy form with ShowUI set gets a plain text message part first. Then comes the
 * action part: a message whose body is a second message, which holds the script and the fields
 * describing it. Each part gets a MessageWriter of its own, aimed at the receiver from StartPart,
 * and EndPart is called only after that writer has finished. Within a message the fields go out
 * before StartBody, so a new field belongs above that call.
 */
#include <string>
#include <string_view>

#include "data/mime/header_field_writers.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_writer.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "language/actions/action_syntax_errors.h"
#include "language/downloads/mirror_download_action_parser.h"
#include "model/kinds/action_script_types.h"
#include "propagation/actionmime/action_message_steps.h"
#include "propagation/actionmime/action_parameter_values.h"
#include "propagation/actionmime/action_script_body.h"
#include "propagation/actionmime/header_value_forms.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/settingsheaders/action_ui_headers.h"
#include "propagation/settingsheaders/header_text_forms.h"

namespace {

// Whether the script downloads files; a script the parser rejects is sent all the same,
// only without the claim.
bool ScriptRequiresDownloads(const ActionScript& script) {
    // The items and the minimum version are outputs the parser demands and are dropped here; only
    // the returned flag counts. Exceptions other than ActionSyntaxError pass through to the
    // caller.
    try {
        DownloadItemList items;
        VersionNumber minimum;
        MirrorDownloadActionParser parser;
        return parser.ParseActionScript(script.ScriptText, items, minimum, std::nullopt,
                                        HashPreference::FirstAlgorithm);
    } catch (const ActionSyntaxError&) {
        return false;
    }
}

// The pre-action message that legacy clients show as a part of its own.
void WriteMessagePart(MultipartWriter& parts, const ActionMessageInputs& in) {
    const ActionSettings& settings = in.action.Settings;
    MessageWriter message;
    message.SetOutput(parts.StartPart(0));
    message.Start(0);
    WriteHeaderField(message, "Content-Type", "text/plain; charset=us-ascii");
    WriteEncodedHeaderField(message, "Subject", settings.Title, in.encoding);
    // One text is shown, never both: with ShowConfirmation set the confirmation text replaces the
    // ordinary message text.
    const std::string text = EncodeHeaderText(
        settings.ShowConfirmation ? settings.ConfirmationText : settings.Text, in.encoding);
    LineMaker lines(message.StartBody(0));
    ReceiveAllData(lines, text);
    message.Finish(0);
    parts.EndPart(0);
}

// Writes one "activate-when" field per clause, in the order of the array. The clauses stay
// separate fields instead of being joined into one expression.
void WriteLegacyActivation(MessageReceiver& script, const ActionMessageInputs& in) {
    const Action& action = in.action;
    const ActionGroupTies& group = in.group;
    const RelevanceText clauses[] = {
        MakeWhoseRelevance(action),
        MakeTimeWindowRelevance(action),
        MakeStartTimeRelevance(action),
        MakeActiveUserRelevance(action),
        MakeRetryCountRelevance(action),
        MakeRetryWaitRelevance(action),
        MakeReapplyCountRelevance(action),
        MakeActionConstraintRelevance(action, group.startActionID, group.endActionID,
                                      group.members),
        MakeLockRelevance(action),
        MakeClientVersionRelevance(action),
    };
    for (const RelevanceText& clause : clauses) {
        WriteEncodedHeaderField(script, "activate-when", clause.view(), in.encoding);
    }
}

// Parameters share one field name, repeated for each: first the issue date, then the plain ones,
// then the secure ones. Plain names and values are encoded here, while the secure maker is handed
// the encoding together with the key.
void WriteParameters(MessageReceiver& script, const ActionMessageInputs& in) {
    const std::string issueDate(FormatDateTime(in.action.GetIssueTime()).view());
    WriteHeaderField(script, "action-parameter",
                     MakeActionParameterValue("action issue date",
                                              EncodeActionParameterText(issueDate, in.encoding)));
    for (const auto& [name, value] : in.action.GetParameters()) {
        WriteHeaderField(script, "action-parameter",
                         MakeActionParameterValue(EncodeActionParameterText(name, in.encoding),
                                                  EncodeActionParameterText(value, in.encoding)));
    }
    // The key is dereferenced only inside the loop, so keyAndIV must be set whenever there are
    // secure parameters and may be null when there are none.
    for (const auto& [name, value] : in.secureParameters) {
        WriteHeaderField(script, "action-parameter",
                         MakeSecureActionParameterValue(name, value, in.encoding, *in.keyAndIV));
    }
}

// The script as a message of its own inside the action part.
void WriteScriptMessage(MessageReceiver& script, const ActionMessageInputs& in) {
    const Action& action = in.action;
    const ActionScript& source = action.GetActionScript();
    script.Start(0);
    WriteEncodedHeaderField(script, "Content-Type", source.ScriptType, in.encoding);
    // The type is tested first, so scripts of other types never reach the download parser and
    // never carry the claim.
    if (IsShellMendule(source) && ScriptRequiresDownloads(source)) {
        WriteHeaderField(script, "action-requires-downloads", "1");
    }
    if (in.form == ActionClients::Legacy) {
        WriteActionUIHeaders(script, action, ActionClients::Legacy, in.texts.issuerName);
    }
    // The site URL goes out in the deployment encoding, unlike the script type and the parameters,
    // which use the message encoding of the inputs.
    WriteHeaderField(script, "site-context", EncodeDeploymentHeaderText(action.SourceSiteURL));
    WriteHeaderField(script, "mendule-context", FormatActionID(action.GetContextContentID()));
    if (in.form == ActionClients::Legacy) WriteLegacyActivation(script, in);
    WriteParameters(script, in);
    // The body writer starts and finishes the body receiver itself, so only the message is left to
    // finish.
    WriteActionScriptBody(script.StartBody(0), source, in.encoding);
    script.Finish(0);
}

void WriteActionPart(MultipartWriter& parts, const ActionMessageInputs& in) {
    MessageWriter outer;
    outer.SetOutput(parts.StartPart(0));
    outer.Start(0);
    WriteHeaderField(outer, "Content-Type", kActionPartType);
    // The inner message writes into the body of the outer one. WriteScriptMessage finishes the
    // inner message before the outer is finished, and the part is ended last.
    MessageWriter inner;
    inner.SetOutput(outer.StartBody(0));
    WriteScriptMessage(inner, in);
    outer.Finish(0);
    parts.EndPart(0);
}

}  // namespace

void WriteActionParts(MultipartWriter& parts, const ActionMessageInputs& inputs) {
    if (inputs.form == ActionClients::Legacy && inputs.action.Settings.ShowUI) {
        WriteMessagePart(parts, inputs);
    }
    WriteActionPart(parts, inputs);
}
