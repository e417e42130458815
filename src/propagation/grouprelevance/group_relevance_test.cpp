/*
 * Pins the exact relevance texts built for the components of an action group. Small helpers
 * assemble the expected clauses from an ID, so that a table row can state a long text as a
 * composition of clauses. The rows then go through ExpectTexts or ExpectFailures, which accept
 * either of the two builders that share one signature. The comparisons are by character, so
 * spacing, parentheses and the mix of "and" and "AND" in the helpers are part of what is checked.
 */
#include "propagation/grouprelevance/group_relevance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/base/debuggable_exception.h"

namespace {

constexpr std::optional<ActionID> kNone = std::nullopt;
// The start and end IDs differ from the member IDs used below, so a clause that names the wrong
// component cannot match by accident.
constexpr ActionID kStart{101};
constexpr ActionID kEnd{105};
// The quotes and the backslash are expected to come through unchanged wherever a component's own
// relevance is used.
constexpr const char* kOwnRelevance = "exists file \"C:\\patch.dll\"";

// An action of the given kind with its own relevance.
Action MakeGroupTestAction(ActionKind kind) {
    DatabaseObject object;
    // No expected text contains 40. The clauses name other components by ID, while the component
    // itself appears without one, as in "first active count of action".
    object.ID = 40;
    object.ContentType = 7;
    object.Name = "Component";
    object.AddField("TargetRelevance", "true");
    object.AddField("Relevance", kOwnRelevance);
    Action action(object, 0);
    // Set after construction, so the kind comes from the table row whatever the constructor made
    // of the fields.
    action.Kind = kind;
    return action;
}

// The clause of an action that a component waits for.
std::string Awaited(const std::string& id) {
    // Holds once the action is not active and is either not pending, constrained by 5, 1 or 7, or
    // held by a system constraint outside the ten listed. A pending action with system constraint
    // 4 no longer blocks the waiter; with 19 it still does, unless its constraint is 5, 1 or 7.
    return "( not active of action " + id + " and ( not pending of action " + id +
           " or ( exists constraint of action " + id +
           " and exists (5; 1; 7) whose ( constraint of action " + id +
           " = it ) ) or ( exists system constraint of action " + id +
           " AND not exists (3; 6; 7; 8; 9; 17; 18; 19; 20; 21 ) whose ( system constraint of "
           "action " +
           id + " = it ) ) ) )";
}

// The clause of one member whose applicability is already in its final form.
std::string Member(const std::string& id, const std::string& applies) {
    // True for an applicable member that is constrained, though not by 1, 7 or 5, the values that
    // Awaited accepts as finished waiting. Constraint 0 counts only together with a system
    // constraint from the short list: 0 with 6 holds, 0 with 17 does not.
    return "( ( " + applies + " ) AND ( constrained of action " + id +
           " AND constraint of action " + id + " != 1 AND constraint of action " + id +
           " != 7 AND constraint of action " + id + " != 5 AND ( constraint of action " + id +
           " != 0 OR ( exists system constraint of action " + id +
           " AND exists (3; 6; 7; 8; 9 ) whose ( system constraint of action " + id +
           " = it ) ) ) ) )";
}

// The end action may have no run at all, or its last run must be strictly earlier than the start
// action's; equal times make the clause false. The time comparison names the end action first,
// unlike the parameter order.
std::string StartEnd(const std::string& start, const std::string& end) {
    return "( first active count of action " + start + " > 0 AND ( first active count of action " +
           end + " = 0 OR last active time of action " + end + " < last active time of action " +
           start + " ) )";
}

// The trailing space belongs to the text and shows inside the joining parentheses, as in "!= 19))
// ) AND (". The clause is true without a system constraint and with one other than 19.
std::string NotGroupConstrained(const std::string& id) {
    return "((not exists system constraint of action " + id + ") or (system constraint of action " +
           id + " != 19)) ";
}

// The form that the member text exists file "a" takes inside a clause; an empty member text is
// expected as plain "true". It is a std::string so that it can be joined to literals with +.
const std::string kAppliesA = "exists true whose (if true then (exists file \"a\") else false)";

// There is no end ID here because the test passes kEnd for each row; the set depends on the kind,
// the start ID and the members.
struct IDsCase {
    const char* name;
    ActionKind kind;
    std::optional<ActionID> start;
    MemberActions members;
    ActionIDSet expected;
};

TEST(GroupRelevance, ConstraintActionIDsDependOnTheKind) {
    // The members are written in descending order with one ID above 2147483647, the largest signed
    // 32-bit value, so the IDs must survive as unsigned numbers.
    const MemberActions members = {{{3'000'000'000U}, "c"}, {{7}, "b"}, {{5}, "a"}};
    const std::vector<IDsCase> cases = {
        {"start action", ActionKind::GroupStartAction, kStart, members, {}},
        {"end action waits for every member",
         ActionKind::GroupEndAction,
         kStart,
         members,
         {{5}, {7}, {3'000'000'000U}}},
        {"sub-action waits for the start", ActionKind::GroupSubAction, kStart, members, {kStart}},
        {"sub-action without a start", ActionKind::GroupSubAction, kNone, members, {}},
        {"pre-group action", ActionKind::PreGroupAction, kStart, {}, {kStart}},
    };
    for (const IDsCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Action action = MakeGroupTestAction(row.kind);
        // A sub-action without a start ID gives an empty set here and does not throw. It is
        // building its constraint relevance that demands the ID.
        EXPECT_EQ(GetConstraintActionIDs(action, row.start, kEnd, row.members), row.expected);
    }
}

TEST(GroupRelevance, StartEndClauseNamesStartAndEnd) {
    // 4294967295 is the largest unsigned 32-bit value; formatted as signed it would appear as -1.
    EXPECT_EQ(MakeStartEndRelevance(kStart, ActionID{4'294'967'295U}).view(),
              "( first active count of action 101 > 0 AND ( first active count of action "
              "4294967295 = 0 OR last active time of action 4294967295 < last active time of "
              "action 101 ) )");
}

TEST(GroupRelevance, MemberClausesJoinInAscendingUnsignedOrder) {
    EXPECT_EQ(MakeMemberConstraintRelevance({}).view(), "false");
    // A single clause gets no outer parentheses. The text is spelled out in full here, which also
    // anchors the Member helper used by the later rows.
    EXPECT_EQ(MakeMemberConstraintRelevance({{{7}, "exists file \"a\""}}).view(),
              "( ( exists true whose (if true then (exists file \"a\") else false) ) AND ( "
              "constrained of action 7 AND constraint of action 7 != 1 AND constraint of action 7 "
              "!= 7 AND constraint of action 7 != 5 AND ( constraint of action 7 != 0 OR ( exists "
              "system constraint of action 7 AND exists (3; 6; 7; 8; 9 ) whose ( system "
              "constraint of action 7 = it ) ) ) ) )");
    // Two clauses are each parenthesised and joined with OR. Member 7 comes first although it is
    // listed second; compared as signed, 3000000000 would be -1294967296 and sort before it.
    EXPECT_EQ(
        MakeMemberConstraintRelevance({{{3'000'000'000U}, ""}, {{7}, "exists file \"a\""}}).view(),
        "(" + Member("7", kAppliesA) + ") OR (" + Member("3000000000", "true") + ")");
}

struct TextCase {
    const char* name;
    ActionKind kind;
    std::optional<ActionID> start;
    std::optional<ActionID> end;
    MemberActions members;
    std::string expected;
};

struct FailureCase {
    const char* name;
    ActionKind kind;
    std::optional<ActionID> start;
    std::optional<ActionID> end;
    MemberActions members;
    // A fragment of the failed condition, looked for within the exception's message.
    const char* requirement;
};

using GroupBuilder = RelevanceText (*)(const Action&, std::optional<ActionID>,
                                       std::optional<ActionID>, const MemberActions&);

// The row name in the trace identifies the failing case, since the rows share one comparison.
void ExpectTexts(GroupBuilder build, const std::vector<TextCase>& cases) {
    for (const TextCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Action action = MakeGroupTestAction(row.kind);
        EXPECT_EQ(build(action, row.start, row.end, row.members).view(), row.expected);
    }
}

void ExpectFailures(GroupBuilder build, const std::vector<FailureCase>& cases) {
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Action action = MakeGroupTestAction(row.kind);
        // Only RequirementFailure is handled. An exception of another type leaves the helper, so
        // GoogleTest fails the test and the remaining rows do not run.
        try {
            (void)build(action, row.start, row.end, row.members);
            ADD_FAILURE() << "no RequirementFailure";
        } catch (const RequirementFailure& failure) {
            // Matching the condition tells a missing start ID from a missing end ID, which throw
            // the same type.
            EXPECT_NE(std::string(failure.what()).find(row.requirement), std::string::npos)
                << failure.what();
        }
    }
}

TEST(GroupRelevance, ConstraintRelevanceOfEachKind) {
    // One member has a text and the other is empty, listed out of order, so the rows cover both
    // forms and the ascending walk.
    const MemberActions members = {{{7}, "exists file \"a\""}, {{5}, ""}};
    std::vector<TextCase> cases = {
        {"sub-action", ActionKind::GroupSubAction, kStart, kEnd, members,
         "(" + Awaited("101") + ") AND (" + StartEnd("101", "105") + ")"},
        {"post-group action",
         ActionKind::PostGroupAction,
         kStart,
         kEnd,
         {},
         "(" + Awaited("101") + ") AND (" + StartEnd("101", "105") + ")"},
        {"start action has only the member clause", ActionKind::GroupStartAction, kStart, kEnd,
         members, "(" + Member("5", "true") + ") OR (" + Member("7", kAppliesA) + ")"},
        {"start action without members", ActionKind::GroupStartAction, kStart, kEnd, {}, "false"},
        {"end action waits for the members", ActionKind::GroupEndAction, kStart, kEnd, members,
         "(" + Awaited("5") + ") AND (" + Awaited("7") + ")"},
        {"end action with one member",
         ActionKind::GroupEndAction,
         kNone,
         kNone,
         {{{9}, "x"}},
         Awaited("9")},
    };
    // These kinds stay at "true" even though group IDs and members are passed in: the kind
    // decides, not the presence of the arguments.
    for (ActionKind plain :
         {ActionKind::PlainContentAction, ActionKind::PlainAction, ActionKind::ComputerGroupAction,
          ActionKind::ManagementRightsAction, ActionKind::SubscriptionAction})
        cases.push_back({"plain action", plain, kStart, kEnd, members, "true"});
    ExpectTexts(MakeActionConstraintRelevance, cases);

    // Each row lacks one thing its kind needs. The end action fails for want of members although
    // both IDs are given, while above it succeeds with a member and no IDs.
    ExpectFailures(MakeActionConstraintRelevance, {
                                                      {"end action without members",
                                                       ActionKind::GroupEndAction,
                                                       kStart,
                                                       kEnd,
                                                       {},
                                                       "(!constraints.empty())"},
                                                      {"sub-action without an end",
                                                       ActionKind::GroupSubAction,
                                                       kStart,
                                                       kNone,
                                                       {},
                                                       "(!endActionID.IsNull())"},
                                                      {"sub-action without a start",
                                                       ActionKind::GroupSubAction,
                                                       kNone,
                                                       kEnd,
                                                       {},
                                                       "(!startActionID.IsNull())"},
                                                  });
}

TEST(GroupRelevance, ApplicabilityOfEachKind) {
    const MemberActions members = {{{7}, "exists file \"a\""}, {{5}, ""}};
    // Lets the start action run again only after the end action has caught up. With an own count
    // of 1 and a count of 0 for action 105 the text is false; once 105 reaches 1 it is true.
    const std::string notEnded =
        "( not exists first active count of action OR first active count of action = 0 OR ( "
        "exists first active count of action 105 AND first active count of action <= first "
        "active count of action 105 ) )";
    // The start action joins the bare member texts, whereas the end action negates the full member
    // clauses. Without members these become "false" and "not ( false )", so the start action
    // cannot apply but the end action still can.
    ExpectTexts(
        MakeGroupRelevance,
        {
            {"start action", ActionKind::GroupStartAction, kStart, kEnd, members,
             "((true) OR (" + kAppliesA + ")) AND (" + notEnded + ")"},
            {"start action without members",
             ActionKind::GroupStartAction,
             kStart,
             kEnd,
             {},
             "(false) AND (" + notEnded + ")"},
            {"end action", ActionKind::GroupEndAction, kStart, kEnd, members,
             "(" + NotGroupConstrained("5") + ") AND (" + NotGroupConstrained("7") +
                 ") AND (( not ( (" + Member("5", "true") + ") OR (" + Member("7", kAppliesA) +
                 ") ) ) AND ( " + StartEnd("101", "105") + " ))"},
            {"end action without members",
             ActionKind::GroupEndAction,
             kStart,
             kEnd,
             {},
             "( not ( false ) ) AND ( " + StartEnd("101", "105") + " )"},
            {"sub-action", ActionKind::GroupSubAction, kStart, kEnd, members,
             std::string("(") + kOwnRelevance + ") AND (" + NotGroupConstrained("101") + ")"},
            {"plain action without a start", ActionKind::PlainContentAction, kNone, kNone, members,
             kOwnRelevance},
        });

    // With both IDs missing, the start ID is the one reported. The start action requires it even
    // though its text names only the end action.
    ExpectFailures(MakeGroupRelevance,
                   {
                       {"start action without IDs", ActionKind::GroupStartAction, kNone, kNone,
                        members, "(!startActionID.IsNull())"},
                       {"start action without an end", ActionKind::GroupStartAction, kStart, kNone,
                        members, "(!endActionID.IsNull())"},
                       {"end action without a start", ActionKind::GroupEndAction, kNone, kEnd,
                        members, "(!startActionID.IsNull())"},
                   });
}

}  // namespace
