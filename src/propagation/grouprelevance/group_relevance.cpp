/*
 * Builds the relevance text that orders the members of an action group between its start and end
 * actions. MakeGroupRelevance states when a component applies and MakeActionConstraintRelevance
 * what it must wait for; both choose by the action's kind and join the clauses with AND. The
 * clauses come from templates filled strictly by position, so a value list and its template must
 * be changed together. Nothing is kept between calls.
 */
#include "propagation/grouprelevance/group_relevance.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/number_text.h"
#include "foundation/log/requirement.h"
#include "foundation/templates/message_template.h"

namespace {

constexpr const char* kSource = "Shared\\Database\\Propagation\\ActionLegacyMIME";

// The constraint codes that the clients set on an action, as the group clauses test them.
namespace ConstraintCodes {
constexpr std::uint32_t kWhose = 1;
constexpr std::uint32_t kRetryCount = 5;
constexpr std::uint32_t kTryCount = 7;
// Five codes for the placeholders {a} to {e} in MakeMemberClause; a sixth would need another
// placeholder there.
constexpr std::uint32_t kMemberSystem[] = {3, 6, 7, 8, 9};
// Ten codes for {a} to {j} in MakeAwaitedActionRelevance, with the same tie between list and
// template.
constexpr std::uint32_t kConstraintSystem[] = {3, 6, 7, 8, 9, 17, 18, 19, 20, 21};
// action_analysis_mime.cpp tests the same value as kStartPendingConstraint, so the two have to
// agree.
constexpr std::uint32_t kGroupSystem = 19;
}  // namespace ConstraintCodes

std::string Decimal(std::uint32_t number) {
    return std::string(FormatDecimalUInt32(number, 1).view());
}

// Fills the template with one value per variable occurrence, in order.
RelevanceText Fill(std::string_view format, const std::vector<std::string>& values) {
    // The views point into the strings of the caller's list, which stays alive until FormatText
    // has returned.
    const std::vector<std::string_view> views(values.begin(), values.end());
    return FormatText(LiteralFormatText(format), views);
}

// True once the awaited action is inactive and no longer expected to run: it is not pending, or
// its constraint is 5, 1 or 7, or it has a system constraint outside the ten listed. Code 19 is in
// that list, so an action held back by its group still counts as awaited. The template takes 19
// values: eight, the ten codes and a final ID.
RelevanceText MakeAwaitedActionRelevance(ActionID id) {
    const std::string aid = FormatActionID(id);
    std::vector<std::string> values = {aid,
                                       aid,
                                       aid,
                                       Decimal(ConstraintCodes::kRetryCount),
                                       Decimal(ConstraintCodes::kWhose),
                                       Decimal(ConstraintCodes::kTryCount),
                                       aid,
                                       aid};
    for (std::uint32_t code : ConstraintCodes::kConstraintSystem) values.push_back(Decimal(code));
    values.push_back(aid);
    return Fill(
        "( not active of action {aid} and ( not pending of action {aid} or ( exists constraint "
        "of action {aid} and exists ({retryCount}; {whose}; {tryCount}) whose ( constraint of "
        "action {aid} = it ) ) or ( exists system constraint of action {aid} AND not exists "
        "({a}; {b}; {c}; {d}; {e}; {f}; {g}; {h}; {i}; {j} ) whose ( system constraint of "
        "action {aid} = it ) ) ) )",
        values);
}

// A member without relevance of its own always applies; an empty operand would leave
// "()" in the clauses.
RelevanceText MemberApplicability(std::string_view relevance) {
    // The result is empty when the member has no relevance, which is what the next line tests.
    RelevanceText applies = ExistsTrueWhoseRelevance(relevance);
    if (applies.view().empty()) return RelevanceText("true");
    return applies;
}

// True when the member applies but is held up by something that may pass. Constraints 1, 7 and 5
// rule it out, the same three that let MakeAwaitedActionRelevance stop waiting. A constraint of 0
// counts just when one of the five system codes is present. The codes are filled in as 1, 7, 5
// here, but as 5, 1, 7 in the awaited clause.
RelevanceText MakeMemberClause(ActionID id, std::string_view relevance) {
    const RelevanceText applies = MemberApplicability(relevance);
    const std::string aid = FormatActionID(id);
    std::vector<std::string> values = {std::string(applies.view()),
                                       aid,
                                       aid,
                                       Decimal(ConstraintCodes::kWhose),
                                       aid,
                                       Decimal(ConstraintCodes::kTryCount),
                                       aid,
                                       Decimal(ConstraintCodes::kRetryCount),
                                       aid,
                                       aid};
    for (std::uint32_t code : ConstraintCodes::kMemberSystem) values.push_back(Decimal(code));
    values.push_back(aid);
    return Fill(
        "( ( {memberRelevance} ) AND ( constrained of action {aid} AND constraint of action "
        "{aid} != {whose} AND constraint of action {aid} != {tryCount} AND constraint of action "
        "{aid} != {retryCount} AND ( constraint of action {aid} != 0 OR ( exists system "
        "constraint of action {aid} AND exists ({a}; {b}; {c}; {d}; {e} ) whose ( system "
        "constraint of action {aid} = it ) ) ) ) )",
        values);
}

// The component is not held back by the group constraint of the given action.
RelevanceText MakeNotGroupConstrainedRelevance(ActionID id) {
    const std::string aid = FormatActionID(id);
    return Fill(
        "((not exists system constraint of action {aid}) or (system constraint of action {aid} "
        "!= {constraint})) ",
        {aid, aid, Decimal(ConstraintCodes::kGroupSystem)});
}

// Callers dereference both IDs straight afterwards, so a missing one has to fail here.
void RequireBothIDs(const std::optional<ActionID>& startActionID,
                    const std::optional<ActionID>& endActionID) {
    if (!startActionID) FailRequirement(kSource, __LINE__, "!startActionID.IsNull()");
    if (!endActionID) FailRequirement(kSource, __LINE__, "!endActionID.IsNull()");
}

std::vector<RelevanceText> MakeStartActionClauses(ActionID endActionID,
                                                  const MemberActions& members) {
    std::vector<RelevanceText> anyMember;
    // The clauses are joined with OR below: one applicable member is enough for the group to
    // start.
    for (const auto& [id, relevance] : members) anyMember.push_back(MemberApplicability(relevance));
    const std::string end = FormatActionID(endActionID);
    std::vector<RelevanceText> clauses;
    clauses.push_back(OrAllRelevance(anyMember));
    // The bare "action" is the start action that carries this clause. It may run if it has never
    // run or if the end action has caught up. With counts of 2 and 2 a new round may begin; with 3
    // for the start and 2 for the end, the current round is still open and the clause is false.
    clauses.push_back(
        Fill("( not exists first active count of action OR first active count of action = 0 OR ( "
             "exists first active count of action {endID} AND first active count of action <= "
             "first active count of action {endID} ) )",
             {end, end}));
    return clauses;
}

std::vector<RelevanceText> MakeEndActionClauses(ActionID startActionID, ActionID endActionID,
                                                const MemberActions& members) {
    std::vector<RelevanceText> clauses;
    // Contributes one clause per member, all of which must hold: a single member still under code
    // 19 keeps the end action from applying.
    for (const auto& [id, relevance] : members)
        clauses.push_back(MakeNotGroupConstrainedRelevance(id));
    // Negated in the template below, so the end action also waits while an applicable member is
    // held up for a passing reason.
    const RelevanceText anyHeldBack = MakeMemberConstraintRelevance(members);
    const RelevanceText started = MakeStartEndRelevance(startActionID, endActionID);
    clauses.push_back(Fill("( not ( {a} ) ) AND ( {b} )",
                           {std::string(anyHeldBack.view()), std::string(started.view())}));
    return clauses;
}

}  // namespace

// The start action waits for nothing, the end action for every member, and any other action for
// the start action if one is given. The status line and the constraint relevance both rely on this
// choice.
ActionIDSet GetConstraintActionIDs(const Action& action, std::optional<ActionID> startActionID,
                                   std::optional<ActionID> /*endActionID*/,
                                   const MemberActions& members) {
    switch (action.Kind) {
        case ActionKind::GroupStartAction:
            return {};
        case ActionKind::GroupEndAction:
            return CollectActionIDs(members);
        default:
            if (startActionID) return {*startActionID};
            return {};
    }
}

RelevanceText MakeActionConstraintRelevance(const Action& action,
                                            std::optional<ActionID> startActionID,
                                            std::optional<ActionID> endActionID,
                                            const MemberActions& members) {
    // An action outside a multiple action group has nothing to wait for, so the IDs are not
    // required for it.
    if (!IsMultipleActionGroupMember(action)) return RelevanceText("true");
    std::vector<RelevanceText> constraints;
    for (ActionID id : GetConstraintActionIDs(action, startActionID, endActionID, members))
        constraints.push_back(MakeAwaitedActionRelevance(id));
    // The start action has no awaited actions, so its constraint rests wholly on its members: at
    // least one must apply and be held up.
    if (action.Kind == ActionKind::GroupStartAction) {
        constraints.push_back(MakeMemberConstraintRelevance(members));
    } else if (action.Kind != ActionKind::GroupEndAction) {
        // An ordinary member must also run inside an open round, and that test needs both IDs even
        // though the awaited list used just the start.
        RequireBothIDs(startActionID, endActionID);
        constraints.push_back(MakeStartEndRelevance(*startActionID, *endActionID));
    }
    // Reached with no clauses only by an end action whose group has no members, since the other
    // kinds have each added one above.
    if (constraints.empty()) FailRequirement(kSource, __LINE__, "!constraints.empty()");
    return AndAllRelevance(constraints);
}

// Joined with OR, so one held-up member makes the whole text true. The start action uses it as it
// is; the end action uses its negation.
RelevanceText MakeMemberConstraintRelevance(const MemberActions& members) {
    std::vector<RelevanceText> clauses;
    for (const auto& [id, relevance] : members) clauses.push_back(MakeMemberClause(id, relevance));
    return OrAllRelevance(clauses);
}

// True while a round is open: the start action has run, and the end action either never has or
// last ran earlier. If the start was last active at 10:00 and the end at 9:00, it holds; once the
// end runs at 10:05 it no longer does.
RelevanceText MakeStartEndRelevance(ActionID startActionID, ActionID endActionID) {
    const std::string start = FormatActionID(startActionID);
    const std::string end = FormatActionID(endActionID);
    return Fill(
        "( first active count of action {startID} > 0 AND ( first active count of action "
        "{endID} = 0 OR last active time of action {endID} < last active time of action "
        "{startID} ) )",
        {start, end, end, start});
}

// Start and end actions need both IDs and take their text from the group alone; their own
// relevance is not used.
RelevanceText MakeGroupRelevance(const Action& action, std::optional<ActionID> startActionID,
                                 std::optional<ActionID> endActionID,
                                 const MemberActions& members) {
    switch (action.Kind) {
        case ActionKind::GroupStartAction:
            RequireBothIDs(startActionID, endActionID);
            return AndAllRelevance(MakeStartActionClauses(*endActionID, members));
        case ActionKind::GroupEndAction:
            RequireBothIDs(startActionID, endActionID);
            return AndAllRelevance(MakeEndActionClauses(*startActionID, *endActionID, members));
        default: {
            std::vector<RelevanceText> clauses;
            clauses.push_back(RelevanceText(action.GetRelevance()));
            // Here the start ID is optional. Without it the action's own relevance stands alone;
            // with it, the action must also be free of code 19 on that start action.
            if (startActionID) clauses.push_back(MakeNotGroupConstrainedRelevance(*startActionID));
            return AndAllRelevance(clauses);
        }
    }
}
