/*
 * Writes a MIME message whose headers say when an action's status is to be evaluated and whose
 * one-line body is the relevance expression that yields it. WriteActionAnalysisMIME drives the
 * receiver in a fixed order: Start, headers, StartBody, the line, Finish. Each clause helper
 * returns a complete X-Relevant-When value with its comments stripped. MakeConstraintPieces
 * collects the conditions on awaited actions, which WriteStatusLine appends when there are some.
 */
#include "propagation/analysismime/action_analysis_mime.h"

#include <boost/algorithm/string/replace.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "data/mime/header_field_writers.h"
#include "foundation/log/requirement.h"
#include "foundation/text/text_operations.h"
#include "language/relevance/relevance_comment_stripper.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/settingsheaders/header_text_forms.h"

namespace {

// The system constraint that holds a component back while its group's start action has
// not completed.
constexpr std::string_view kStartPendingConstraint = "19";

std::string StripComments(std::string_view relevance) {
    // The text is copied because the view reads from a temporary that ends with this statement.
    return std::string(StripRelevanceComments(relevance).view());
}

// Where the action applies, or has been analysed or run before.
std::string MakeApplicabilityClause(const Action& action, const std::string& id,
                                    std::optional<ActionID> startActionID,
                                    std::optional<ActionID> endActionID,
                                    const MemberActions& members) {
    EditableRelevance targeting = ReadEditableText(action.Targeting);
    // Only property targeting takes in the group's conditions. Other kinds put "true" in their
    // place, so the conjunction below keeps three operands.
    const RelevanceText group =
        action.Targeting.GetKind() == TargetingKind::Property
            ? MakeGroupRelevance(action, startActionID, endActionID, members)
            : RelevanceText("true");
    const RelevanceText applicable =
        AndAllRelevance({RelevanceText(targeting.text), MakeCustomSiteRelevance(action), group});
    WriteBackEditableText(targeting);
    // The two history operands keep the clause true on a computer that no longer matches the
    // targeting, so its status can still be reported.
    return StripComments(
        OrAllRelevance({applicable, RelevanceText("exists last time of analysis"),
                        RelevanceText("first active count of action " + id + " > 0")})
            .view());
}

// The analysis is older than the action, or the action has not succeeded.
std::string MakeReevaluationClause(const Action& action, const std::string& id) {
    // The first two operands cover the cases where one of the times has no value to compare. With
    // "<=", an analysis made at the very time of the change counts as stale. The last operand
    // counts zero trues when the success relevance does not hold.
    return StripComments(
        OrAllRelevance(
            {RelevanceText("not exists last time of analysis"),
             RelevanceText("not exists last change time of action " + id),
             RelevanceText("last time of analysis <= last change time of action " + id),
             RelevanceText("0 = number of trues whose (" +
                           std::string(MakeAnalysisSuccessRelevance(action).view()) + ")")})
            .view());
}

// The action has run or may still be applied; every "action" names this one.
std::string MakeReapplicationClause(const Action& action, const std::string& id) {
    // Both operands are written with a bare "action"; the ID is put in below, once they are
    // joined.
    const RelevanceText reapply =
        OrRelevance("active count of action > 0", MakeReapplyLimitRelevance(action).view());
    // This is a plain substring replacement: for ID 12, "active count of action > 0" becomes
    // "active count of action 12 > 0". A reapply limit that already carried an ID, or used the
    // letters "action" in another word, would be altered too.
    return StripComments(
        boost::algorithm::replace_all_copy(std::string(reapply.view()), "action", "action " + id));
}

// The "adc=" and "adwu=" pieces over the components this one waits for.
struct ConstraintPieces {
    // One entry per awaited action, true while its system constraint is 19.
    std::vector<RelevanceText> pending;
    // One entry per awaited action, true while it is active but its last active line number is
    // still 0.
    std::vector<RelevanceText> waiting;
};

// Both vectors grow in step, so they are either both empty or both filled. An ordinary action
// without a start action waits for nothing, and its status line then carries neither piece.
ConstraintPieces MakeConstraintPieces(const Action& action, std::optional<ActionID> startActionID,
                                      std::optional<ActionID> endActionID,
                                      const MemberActions& members) {
    ConstraintPieces pieces;
    for (ActionID awaited : GetConstraintActionIDs(action, startActionID, endActionID, members)) {
        const std::string x = FormatActionID(awaited);
        // The existence test accompanies the comparison because an action without a system
        // constraint has no value to compare with 19.
        pieces.pending.push_back(AndRelevance(
            "exists system constraint of action " + x,
            "system constraint of action " + x + " = " + std::string(kStartPendingConstraint)));
        pieces.waiting.push_back(
            AndAllRelevance({RelevanceText("exists last active line number of action " + x),
                             RelevanceText("last active line number of action " + x + " = 0"),
                             RelevanceText("active of action " + x)}));
    }
    return pieces;
}

void WriteStatusLine(LineReceiver& line, const Action& action, const std::string& id,
                     const ConstraintPieces& constraints) {
    // Counting trues turns the end-time test into a plain boolean for the text: the count is 1
    // when the test holds. An action with no end time has "true" here.
    const std::string expiration =
        "1 = number of trues whose (" + std::string(MakeEndTimeRelevance(action).view()) + ")";
    // Relevance may span several lines, but the body has to stay on one, so line breaks are
    // flattened before the text is embedded.
    const RelevanceText success = FlattenLines(MakeAnalysisSuccessRelevance(action).view());
    line.Start(0);
    line.ReceiveText("q" + id + ": ");
    line.ReceiveText(AsStringRelevance("action " + id).view());
    line.ReceiveText(" & \"notexpired=\" & ");
    line.ReceiveText(AsStringRelevance(expiration).view());
    line.ReceiveText(" & \":relevant=\" & ");
    line.ReceiveText(AsStringRelevance(ExistsTrueWhoseRelevance(success.view()).view()).view());
    line.ReceiveText(" & \":\"");
    // The line so far ends in a complete operand, so each optional piece brings its own leading
    // "&" and closes with ":" again. Several awaited actions are joined with OR: one that is held
    // back is enough to make the piece true.
    if (!constraints.pending.empty()) {
        line.ReceiveText(
            "& \"adc=\" & " +
            std::string(AsStringRelevance(OrAllRelevance(constraints.pending).view()).view()) +
            " & \":\"");
    }
    if (!constraints.waiting.empty()) {
        line.ReceiveText(
            "& \"adwu=\" & " +
            std::string(AsStringRelevance(OrAllRelevance(constraints.waiting).view()).view()) +
            " & \":\"");
    }
    line.Finish(0);
}

}  // namespace

void WriteActionAnalysisMIME(MessageReceiver& receiver, const IANANamedTextEncoding& encoding,
                             const Action& action, std::optional<ActionID> startActionID,
                             std::optional<ActionID> endActionID, const MemberActions& members) {
    // Checked ahead of receiver.Start, so that a refused action leaves the receiver untouched.
    FERRIO_REQUIRE(action.Kind != ActionKind::ManagementRightsAction &&
                   action.Kind != ActionKind::ComputerGroupAction && !IsStartEndAction(action));
    const std::string id = FormatActionID(action.ID);
    receiver.Start(0);
    WriteHeaderField(receiver, "Content-Type", "application/x-corvane-itclient-analysis");
    WriteHeaderField(receiver, "Subject", "Status of Action " + id);
    WriteHeaderField(receiver, "X-Action-Component-Type", "Action Analysis");
    // Computer-targeted actions skip this header; the two clauses after it are written for every
    // kind of targeting.
    if (action.Targeting.GetKind() != TargetingKind::ComputerIds) {
        // The clause is built before its header is begun, so an exception from a builder leaves
        // the three headers above and no half-written field.
        const std::string applicability =
            MakeApplicabilityClause(action, id, startActionID, endActionID, members);
        WriteEncodedHeaderField(receiver, "X-Relevant-When", applicability, encoding);
    }
    WriteHeaderField(receiver, "X-Relevant-When", MakeReevaluationClause(action, id));
    WriteHeaderField(receiver, "X-Relevant-When", MakeReapplicationClause(action, id));
    // The analysis takes the action's ID with the highest bit set, so it never meets an
    // action's own.
    WriteHeaderField(receiver, "X-Mendule-ID",
                     FormatActionID(ActionID{action.ID.value | 0x8000'0000U}));
    WriteHeaderField(receiver, "mendule-context", FormatActionID(action.GetContextContentID()));
    WriteHeaderField(receiver, "site-context", action.SourceSiteURL);
    LineReceiver& body = receiver.StartBody(0);
    // The pieces are built after the body has been started, so an exception here leaves a message
    // with complete headers and an unfinished body.
    WriteStatusLine(body, action, id,
                    MakeConstraintPieces(action, startActionID, endActionID, members));
    receiver.Finish(0);
}
