/*
 * Checks the analysis message of an action from both ends: header values and body text as a reader
 * sees them, and the raw receiver calls when writing is refused or breaks off. WriteAnalysis turns
 * a database object into an Action, writes the message and parses it into a DocumentTree for the
 * content tests. The two failure tests bypass it and hand the writer a MessageRecorder, because
 * they need to see how far writing got.
 */
#include "propagation/analysismime/action_analysis_mime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/base/icu_result.h"
#include "propagation/actionmime/action_document_fixtures.h"
#include "propagation/actionmime/document_tree_test_support.h"
#include "testing/mime_recorders.h"

using propagation_testing::DocumentTree;
using propagation_testing::kReadTime;
using propagation_testing::MakeActionObject;
using propagation_testing::MakeCleanupActionObject;
using propagation_testing::MakePatchActionObject;
using propagation_testing::ReadByHand;
using propagation_testing::WriteDocument;

namespace {

// Used by all tests but the encoding failure, which needs a narrower character set.
const IANANamedTextEncoding kUTF8("UTF-8");

// Passes no end action and no members, so just the object and the start action shape the result.
DocumentTree WriteAnalysis(const DatabaseObject& object,
                           std::optional<ActionID> startActionID = std::nullopt) {
    const Action action(object, kReadTime);
    return ReadByHand(WriteDocument([&](MessageReceiver& receiver) {
        WriteActionAnalysisMIME(receiver, kUTF8, action, startActionID, std::nullopt, {});
    }));
}

// Keeps message order, on which the use of back() for the reapplication clause relies. Names are
// matched in lower case because the tree holds them that way.
std::vector<std::string> RelevantWhen(const DocumentTree& tree) {
    std::vector<std::string> clauses;
    for (const auto& [name, value] : tree.headers) {
        if (name == "x-relevant-when") clauses.push_back(value);
    }
    return clauses;
}

// With no end time and no start action, the expiry test shrinks to "(true)" and the line stops
// after the relevance result, without "adc=" or "adwu=".
TEST(ActionAnalysisMIMETest, BodyOfActionTwelveIsTheOneLineStatusExpression) {
    DatabaseObject object = MakeActionObject(12, "Twelve");
    object.AddField("Relevance", "exists file \"/etc/twelve\"");
    object.AddField("TargetRelevance", "true");
    const DocumentTree tree = WriteAnalysis(object);
    EXPECT_EQ(tree.body,
              "q12: (action 12) as string & \"notexpired=\" & (1 = number of trues whose "
              "(true)) as string & \":relevant=\" & (exists true whose (if true then (exists "
              "file \"/etc/twelve\") else false)) as string & \":\"");
}

TEST(ActionAnalysisMIMETest, PropertyTargetedActionStatesWhereItAppliesInItsHeaders) {
    const DocumentTree tree = WriteAnalysis(MakePatchActionObject());
    // The whole list is compared, so an added, missing or reordered header fails. The third
    // applicability operand is the action's own relevance, which is all MakeGroupRelevance
    // contributes without a start action. The x-mendule-id value is 12 + 2147483648.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"content-type", "application/x-corvane-itclient-analysis"},
        {"subject", "Status of Action 12"},
        {"x-action-component-type", "Action Analysis"},
        {"x-relevant-when",
         "((name of operating system = \"Linux\") AND (true) AND (version of operating system   "
         "< \"6.1\")) OR (exists last time of analysis) OR (first active count of action 12 > "
         "0)"},
        {"x-relevant-when",
         "(not exists last time of analysis) OR (not exists last change time of action 12) OR "
         "(last time of analysis <= last change time of action 12) OR (0 = number of trues "
         "whose (version of operating system   < \"6.1\"))"},
        {"x-relevant-when",
         "(active count of action 12 > 0) OR (first active count of action 12 < 1)"},
        {"x-mendule-id", "2147483660"},
        {"mendule-context", "12"},
        {"site-context", "http://sync.example.com/cgi-bin/bfgather.exe/actionsite"},
    };
    EXPECT_EQ(tree.headers, expected);
}

TEST(ActionAnalysisMIMETest, ComputerTargetedActionHasNoApplicabilityClause) {
    const DocumentTree tree = WriteAnalysis(MakeCleanupActionObject());
    // Two clauses remain, reevaluation and reapplication; a third at the front would mean that the
    // applicability header had been written.
    EXPECT_EQ(RelevantWhen(tree),
              (std::vector<std::string>{
                  "(not exists last time of analysis) OR (not exists last change time of action "
                  "34) OR (last time of analysis <= last change time of action 34) OR (0 = number "
                  "of trues whose (exists folder \"/var/tmp/cache\"))",
                  "(active count of action 34 > 0) OR (first active count of action 34 < 1)"}));
    // This object has an end time, so the expiry part holds a real comparison in place of
    // "(true)".
    EXPECT_EQ(tree.body,
              "q34: (action 34) as string & \"notexpired=\" & (1 = number of trues whose "
              "(apparent registration server time < local time \"Wed, 04 Mar 2015 08:05:09\")) as "
              "string & \":relevant=\" & (exists true whose (if true then (exists folder "
              "\"/var/tmp/cache\") else false)) as string & \":\"");
}

TEST(ActionAnalysisMIMETest, StartActionAddsTheConstraintPiecesAfterTheStatus) {
    DatabaseObject object = MakeActionObject(40, "Member");
    // The CR LF must come out as a single space, or the body would break into two lines.
    object.AddField("Relevance", "line one\r\nline two");
    object.AddField("SelectedComputerList", "\"|5|\"");
    object.AddField("TryCount", "0");
    // Action 101 becomes the one awaited action, so each piece holds a single condition and no OR
    // appears in it.
    const DocumentTree tree = WriteAnalysis(object, ActionID{101});
    EXPECT_EQ(tree.body,
              "q40: (action 40) as string & \"notexpired=\" & (1 = number of trues whose "
              "(true)) as string & \":relevant=\" & (exists true whose (if true then (line one "
              "line two) else false)) as string & \":\"& \"adc=\" & ((exists system constraint of "
              "action 101) AND (system constraint of action 101 = 19)) as string & \":\"& "
              "\"adwu=\" & ((exists last active line number of action 101) AND (last active line "
              "number of action 101 = 0) AND (active of action 101)) as string & \":\"");
    // Unbounded reapplication restricts nothing, yet the clause keeps both operands.
    EXPECT_EQ(RelevantWhen(tree).back(), "(active count of action 40 > 0) OR (true)");
}

struct IDCase {
    std::uint32_t id;
    std::string subject;
    std::string analysisID;
};

TEST(ActionAnalysisMIMETest, AnalysisIDIsTheActionIDWithItsHighestBitSet) {
    // 0 leaves just the added bit. 2147483647 has every lower bit set and so reaches the 32-bit
    // maximum. 2147483653 is 2147483648 + 5, has the bit already and must stay unchanged.
    const IDCase cases[] = {
        {0, "Status of Action 0", "2147483648"},
        {2147483647, "Status of Action 2147483647", "4294967295"},
        {2147483653, "Status of Action 2147483653", "2147483653"},
    };
    for (const IDCase& c : cases) {
        SCOPED_TRACE(c.id);
        DatabaseObject object = MakeCleanupActionObject();
        // The object stores a signed ID: 2147483653 goes in as -2147483643, and the headers must
        // show it as unsigned again.
        object.ID = static_cast<std::int32_t>(c.id);
        const DocumentTree tree = WriteAnalysis(object);
        EXPECT_EQ(*propagation_testing::FindHeader(tree, "subject"), c.subject);
        EXPECT_EQ(*propagation_testing::FindHeader(tree, "x-mendule-id"), c.analysisID);
    }
}

TEST(ActionAnalysisMIMETest, ActionsWithoutAnalysisAreRefusedBeforeAnythingIsWritten) {
    // One flag at a time is added to an otherwise valid action, so each refusal can be traced to
    // that flag.
    const char* const kinds[] = {"IsComputerGroupAction", "IsManagementRightsAction",
                                 "IsStartEndAction"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        DatabaseObject object = MakeCleanupActionObject();
        object.AddField(kind, "Yes");
        const Action action(object, kReadTime);
        testing_support::MessageRecorder recorder;
        // Start and end IDs are both supplied, so the exception cannot come from a missing ID.
        EXPECT_THROW(WriteActionAnalysisMIME(recorder, kUTF8, action, ActionID{1}, ActionID{2}, {}),
                     RequirementFailure);
        // An empty record proves that not even Start reached the receiver.
        EXPECT_EQ(recorder.Take(), "");
    }
}

TEST(ActionAnalysisMIMETest, ApplicabilityOutsideTheMessageEncodingFailsAfterThreeHeaders) {
    DatabaseObject object = MakePatchActionObject();
    // The three escaped bytes are the euro sign in UTF-8, a character that ISO-8859-1 does not
    // have. SetField is used because the patch object already has a TargetRelevance.
    object.SetField("TargetRelevance", "name of operating system = \"Linux \xE2\x82\xAC\"");
    const Action action(object, kReadTime);
    testing_support::MessageRecorder recorder;
    EXPECT_THROW(WriteActionAnalysisMIME(recorder, IANANamedTextEncoding("ISO-8859-1"), action,
                                         std::nullopt, std::nullopt, {}),
                 CharacterSetResult);
    // The record ends after the third header, with no opened X-Relevant-When and no finish: the
    // conversion fails before its field is begun, and the receiver is left with a partial message.
    EXPECT_EQ(recorder.Take(),
              "<S0>[Content-Type@0{T(application/x-corvane-itclient-analysis)}]0"
              "[Subject@0{T(Status of Action 12)}]0"
              "[X-Action-Component-Type@0{T(Action Analysis)}]0");
}

}  // namespace
