/*
 * Builds actions from in-memory content objects and checks the typed members that result. A row's
 * field list goes through MakeObject, which puts a targeting field in front, and MakeAction then
 * constructs the action with the creation time as the current time. Tests that need another ID,
 * content type, parent or clock work on the object directly. Most tests are tables whose label or
 * value names the failing row. Where a row may throw, the construction and its checks run inside
 * the row's expected outcome.
 */
#include "propagation/actionrecord/action.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/xml/validating_xml_parser.h"
#include "foundation/grammar/grammar_parser.h"
#include "foundation/text/numerals.h"
#include "testing/expected_outcome.h"

namespace {

using testing_support::ExpectedOutcome;
using testing_support::ExpectSuccess;
using testing_support::ExpectThrow;
using Fields = std::vector<std::pair<std::string, std::string>>;

// 2024-05-06 07:08:09 UTC, the creation and so the issue time of every fixture object.
constexpr TimeInterval kCreationSeconds = 1714979289;
// Times are held in microseconds, while the end time fields in these tests are written in seconds,
// so both constants are needed.
constexpr TimeInterval kCreationTime = kCreationSeconds * 1'000'000;
constexpr std::int32_t kActionID = 77;

// An action object of content type 7 targeted by relevance; fields numbered from 1.
DatabaseObject MakeObject(const Fields& fields, std::string_view name = "Patch") {
    DatabaseObject object;
    object.ID = kActionID;
    object.ContentType = 7;
    object.Name = name;
    object.Username = "alice";
    object.CreationTime = kCreationTime;
    // An action without targeting is refused, so this field lets rows with no fields of their own
    // construct. A test of that refusal has to build its object by hand.
    object.AddField("TargetRelevance", "true");
    // List order becomes the stored order, which the rows about later fields winning or being
    // ignored depend on.
    for (const auto& [fieldName, contents] : fields) object.AddField(fieldName, contents);
    return object;
}

// The clock stands at the creation time in 2024, so an action whose explicit expiration lies in
// 1970 is already expired when it is returned.
Action MakeAction(const Fields& fields, std::string_view name = "Patch") {
    return Action(MakeObject(fields, name), kCreationTime);
}

// Copies the formatted text into a string of its own, so the result does not depend on the
// formatter's temporary.
std::string Text(const DateTime& value) { return std::string(FormatDateTime(value).view()); }

class ActionTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the session exists before the body starts
    // and outlives the actions built in it. The success-criteria rows give the constructor XML to
    // parse.
    XMLPlatformSession xml_;
};

// A later kind field normally replaces an earlier one, but the general group member field does not
// displace a more exact group kind: pre-group followed by member stays pre-group. A start/end
// field becomes a start action just for the exact name "Start Action"; another name, even "start
// action", gives an end action.
TEST_F(ActionTest, KindFollowsTheObjectAndTheLastKindField) {
    const struct {
        const char* label;
        Fields fields;
        const char* name;
        ActionKind kind;
    } cases[] = {
        {"stored content action", {}, "Patch", ActionKind::PlainContentAction},
        {"start action",
         {{"IsStartEndAction", "Yes"}},
         "Start Action",
         ActionKind::GroupStartAction},
        {"end action", {{"IsStartEndAction", "Yes"}}, "End Action", ActionKind::GroupEndAction},
        {"start name compared byte for byte",
         {{"IsStartEndAction", "Yes"}},
         "start action",
         ActionKind::GroupEndAction},
        {"sub-action",
         {{"IsMultipleActionGroupMember", "Yes"}},
         "Patch",
         ActionKind::GroupSubAction},
        {"member after pre-group",
         {{"IsPreGroupAction", "Yes"}, {"IsMultipleActionGroupMember", "Yes"}},
         "Patch",
         ActionKind::PreGroupAction},
        {"pre-group after member",
         {{"IsMultipleActionGroupMember", "Yes"}, {"IsPreGroupAction", "Yes"}},
         "Patch",
         ActionKind::PreGroupAction},
        {"member after end",
         {{"IsStartEndAction", "Yes"}, {"IsMultipleActionGroupMember", "Yes"}},
         "Patch",
         ActionKind::GroupEndAction},
        {"member after post-group",
         {{"IsPostGroupAction", "Yes"}, {"IsMultipleActionGroupMember", "Yes"}},
         "Patch",
         ActionKind::PostGroupAction},
        {"later kind wins",
         {{"IsComputerGroupAction", "Yes"}, {"IsSubscriptionAction", "Yes"}},
         "Patch",
         ActionKind::SubscriptionAction},
        {"management rights",
         {{"IsManagementRightsAction", "Yes"}},
         "Patch",
         ActionKind::ManagementRightsAction},
        {"only Yes counts", {{"IsPreGroupAction", "yes"}}, "Patch", ActionKind::PlainContentAction},
        {"No leaves the kind",
         {{"IsPreGroupAction", "Yes"}, {"IsPostGroupAction", "No"}},
         "Patch",
         ActionKind::PreGroupAction},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const Action action = MakeAction(row.fields, row.name);
        EXPECT_EQ(action.Kind, row.kind);
        // The range test relies on the group kinds being numbered without a gap, from 2 for a
        // sub-action to 6 for a post-group action. A kind numbered between them would be expected
        // to count as a group member too.
        EXPECT_EQ(IsMultipleActionGroupMember(action), row.kind >= ActionKind::GroupSubAction &&
                                                           row.kind <= ActionKind::PostGroupAction);
        EXPECT_EQ(IsStartAction(action), row.kind == ActionKind::GroupStartAction);
        EXPECT_EQ(IsEndAction(action), row.kind == ActionKind::GroupEndAction);
        // Ties the combined predicate to the two single ones, so the three cannot drift apart.
        EXPECT_EQ(IsStartEndAction(action), IsStartAction(action) || IsEndAction(action));
    }
}

// The content kind needs content type 7 together with either a non-zero ID or the Mendule mark. ID
// 0 without the mark, or content type 8 with ID 12, falls back to PlainAction.
TEST_F(ActionTest, PlainKindDependsOnIdentityAndContentType) {
    const struct {
        const char* label;
        std::int32_t id;
        bool isMendule;
        std::int32_t contentType;
        ActionKind kind;
    } cases[] = {
        {"stored item action", 12, false, 7, ActionKind::PlainContentAction},
        {"Mendule action without ID", 0, true, 7, ActionKind::PlainContentAction},
        {"new object", 0, false, 7, ActionKind::PlainAction},
        {"other content type", 12, false, 8, ActionKind::PlainAction},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Starts from the usual object and overrides just the three properties that the decision
        // reads; no kind field is present to replace the result.
        DatabaseObject object = MakeObject({});
        object.ID = row.id;
        object.IsMendule = row.isMendule;
        object.ContentType = row.contentType;
        EXPECT_EQ(Action(object, kCreationTime).Kind, row.kind);
    }
}

// Two policies meet here. Urgency stays once a field has set it, since several fields can raise
// it, while the locking exemption follows its last field. A lock action raises both the urgent and
// the trivial flag.
TEST_F(ActionTest, FlagsAreSetOnlyByAnExactYes) {
    // The defaults mirror those of a fresh action, so a row names just the flags it expects to
    // differ. Group inclusion is the one that starts true and is cleared by a "No".
    struct Flags {
        bool urgent = false;
        bool trivial = false;
        bool lockingExempt = false;
        bool secure = false;
        bool customScript = false;
        bool mailbox = false;
        bool includeInGroup = true;
    };
    const struct {
        const char* label;
        Fields fields;
        Flags flags;
    } cases[] = {
        {"defaults", {}, {}},
        {"urgent", {{"IsUrgent", "Yes"}}, {.urgent = true}},
        {"lower-case yes", {{"IsUrgent", "yes"}}, {}},
        {"urgent stays once set", {{"IsUrgent", "Yes"}, {"IsUrgent", "No"}}, {.urgent = true}},
        {"lock action", {{"IsLockAction", "Yes"}}, {.urgent = true, .trivial = true}},
        {"computer group", {{"IsComputerGroupAction", "Yes"}}, {.urgent = true}},
        {"management rights", {{"IsManagementRightsAction", "Yes"}}, {.urgent = true}},
        {"locking exempt", {{"LockingExempt", "Yes"}}, {.lockingExempt = true}},
        {"later field clears", {{"LockingExempt", "Yes"}, {"LockingExempt", "No"}}, {}},
        {"secure parameters", {{"HasSecureParameters", "Yes"}}, {.secure = true}},
        {"custom script", {{"CustomActionScript", "Yes"}}, {.customScript = true}},
        {"mailbox", {{"IsMailboxAction", "Yes"}}, {.mailbox = true}},
        {"left out of group relevance", {{"IncludeInRelevance", "No"}}, {.includeInGroup = false}},
    };
    // All seven flags are compared in each row, so a field that also changes an unrelated flag is
    // caught.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const Action action = MakeAction(row.fields);
        EXPECT_EQ(action.IsUrgent, row.flags.urgent);
        EXPECT_EQ(action.IsTrivialAction, row.flags.trivial);
        EXPECT_EQ(action.IsLockingExempt, row.flags.lockingExempt);
        EXPECT_EQ(action.HasSecureParameters, row.flags.secure);
        EXPECT_EQ(action.HasCustomScript, row.flags.customScript);
        EXPECT_EQ(action.IsMailboxAction, row.flags.mailbox);
        EXPECT_EQ(action.IncludeInGroup, row.flags.includeInGroup);
    }
}

// Relevance, script text and script type may each be stored under several numbers, and number 1 is
// the one that counts. WhoseRelevance is kept in its own member and does not disturb the
// relevance.
TEST_F(ActionTest, RelevanceAndScriptComeFromTheFirstNumberOnly) {
    DatabaseObject object = MakeObject({{"WhoseRelevance", "exists file \"a\""}});
    object.AddIndexedField("Relevance", 1, "exists file \"b\"");
    object.AddIndexedField("Relevance", 2, "false");
    object.AddIndexedField("EmbeddedAction", 1, "run notepad.exe");
    object.AddIndexedField("EmbeddedAction", 2, "delete a");
    object.AddIndexedField("____EmbeddedActionType", 2, "text/plain");
    Action action(object, kCreationTime);
    EXPECT_EQ(action.GetRelevance(), "exists file \"b\"");
    EXPECT_EQ(action.WhoseRelevance, "exists file \"a\"");
    // The type stored under number 2 is ignored, so the script keeps the default shell type
    // although its text was replaced.
    EXPECT_EQ(action.GetActionScript(),
              (ActionScript{"application/x-Mendule-Windows-Shell", "run notepad.exe"}));

    object.AddIndexedField("____EmbeddedActionType", 1, "application/x-sh");
    // An action owns what it read, so the type added to the object shows up only after building a
    // new action.
    action = Action(object, kCreationTime);
    EXPECT_EQ(action.GetActionScript().ScriptType, "application/x-sh");
}

// Both 0 and 4294967295 mean that there is no source item, and the context ID is then the action's
// own, 77. The value 4294967296 is one more than 32 bits can hold and is reported as too large,
// unlike empty text or "12a", which are not numerals at all.
TEST_F(ActionTest, SourceContentIDNamesTheContextContent) {
    const struct {
        const char* value;
        bool hasSource;
        std::uint32_t contextID;
        ExpectedOutcome outcome;
    } cases[] = {
        {"0", false, kActionID, ExpectSuccess()},
        {"4294967295", false, kActionID, ExpectSuccess()},
        {"12345", true, 12345, ExpectSuccess()},
        {"4294967296", false, 0, ExpectThrow<NumeralTooLarge>()},
        {"12a", false, 0, ExpectThrow<NotANumeral>()},
        {"", false, 0, ExpectThrow<NotANumeral>()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        // In the throwing rows the constructor fails before the expectations run, so the false and
        // 0 listed there are not compared.
        row.outcome([&] {
            const Action action =
                MakeAction({{"SourceMenduleId", row.value}, {"SourceSiteURL", "http://x/y"}});
            EXPECT_EQ(action.HasSourceContent, row.hasSource);
            EXPECT_EQ(action.GetContextContentID(), ActionID{row.contextID});
            // The site address is kept even when the ID says that there is no source item.
            EXPECT_EQ(action.SourceSiteURL, "http://x/y");
        });
    }
}

// The default relevance, when not empty, overrides the option read from the criteria field. Text
// equal to the action's own relevance means original relevance, a known completion text means run
// to completion, and other text becomes the custom relevance. Which completion text is recognised
// depends on the script type.
TEST_F(ActionTest, DefaultCustomRelevanceDecidesTheSuccessCriteria) {
    // The Option attribute selects the criterion and the element's text supplies the custom
    // relevance.
    const std::string customXML =
        "<ActionSuccessCriteria><SuccessCriteria Option=\"CustomRelevance\">exists file "
        "\"c\"</SuccessCriteria></ActionSuccessCriteria>";
    const std::string shellCompletion =
        "not exists last active line number of action ACTIONID or last active line number of "
        "action ACTIONID <= 4";
    // The table stores a pointer into this string through c_str(), so the string must stay alive
    // and unchanged while the rows are used.
    const std::string completion = "not exists last active time of action ACTIONID";
    const struct {
        const char* label;
        Fields fields;
        SuccessCriteriaOption option;
        const char* customRelevance;
    } cases[] = {
        {"no criteria fields", {}, SuccessCriteriaOption::OriginalRelevance, ""},
        {"criteria field alone",
         {{"SuccessCriteria", customXML}},
         SuccessCriteriaOption::CustomRelevance,
         "exists file \"c\""},
        {"default equal to the relevance",
         {{"SuccessCriteria", customXML}, {"DefaultCustomRelevance", "exists file \"r\""}},
         SuccessCriteriaOption::OriginalRelevance,
         "exists file \"c\""},
        {"shell completion",
         {{"DefaultCustomRelevance", shellCompletion}},
         SuccessCriteriaOption::RunToCompletion,
         ""},
        {"time completion in a shell script",
         {{"DefaultCustomRelevance", completion}},
         SuccessCriteriaOption::CustomRelevance,
         completion.c_str()},
        {"time completion in another script",
         {{"____EmbeddedActionType", "application/x-sh"}, {"DefaultCustomRelevance", completion}},
         SuccessCriteriaOption::RunToCompletion,
         ""},
        {"last default wins",
         {{"DefaultCustomRelevance", "exists file \"r\""}, {"DefaultCustomRelevance", "false"}},
         SuccessCriteriaOption::CustomRelevance,
         "false"},
        {"empty default keeps the field",
         {{"SuccessCriteria", customXML}, {"DefaultCustomRelevance", ""}},
         SuccessCriteriaOption::CustomRelevance,
         "exists file \"c\""},
    };
    // When the default matches the relevance or a completion text, just the option changes: the
    // custom text from the criteria field stays, which is why one row expects original relevance
    // together with a custom text.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Each row starts with this relevance, so a default of the same text is recognised as the
        // original relevance.
        Fields fields = {{"Relevance", "exists file \"r\""}};
        fields.insert(fields.end(), row.fields.begin(), row.fields.end());
        const Action action = MakeAction(fields);
        EXPECT_EQ(action.Criteria.Option, row.option);
        EXPECT_EQ(action.Criteria.CustomRelevance, row.customRelevance);
    }
}

// Six fields leave three parameters. The unquoted a=b and the text with a leading blank do not
// match as a whole and are skipped without an error. The second "path" does not replace the first,
// unlike most repeated fields, and an empty value is kept.
TEST_F(ActionTest, ActionParametersAreQuotedAndURLEncoded) {
    const Action action = MakeAction({
        {"ActionParameter", "\"path\"=\"C%3a%5cTemp\""},
        {"ActionParameter", "a=b"},
        {"ActionParameter", "\"path\"=\"second\""},
        {"ActionParameter", "\"caf%c3%a9\"=\"\""},
        {"ActionParameter", "\"p\"=\"a\"=\"b\""},
        {"ActionParameter", " \"q\"=\"1\""},
    });
    // The escapes %3a and %5c decode to a colon and a backslash, and %c3%a9 to the two UTF-8 bytes
    // of one letter. The entry for p"="a comes from splitting at the last quoted equals sign.
    const ActionParameterMap expected = {
        {"caf\xc3\xa9", ""},
        {"p\"=\"a", "b"},
        {"path", "C:\\Temp"},
    };
    EXPECT_EQ(action.GetParameters(), expected);
}

// A second member list replaces the first, while each dependency field adds one ID to the set.
// Blanks around a list piece are trimmed, but an empty piece or a sign is an error rather than a
// skipped entry. A malformed delay fails with the interval grammar's own exception,
// ParsingFailure, not with a numeral one.
TEST_F(ActionTest, NumberFieldsAreReadStrictly) {
    const struct {
        const char* label;
        Fields fields;
        ExpectedOutcome outcome;
        const char* members;
        const char* dependencies;
    } cases[] = {
        {"members trimmed and sorted",
         {{"StartEndMiddleActions", " 30, 4 ,12"}},
         ExpectSuccess(),
         "4,12,30",
         ""},
        {"later member list replaces",
         {{"StartEndMiddleActions", "1,2"}, {"StartEndMiddleActions", "3"}},
         ExpectSuccess(),
         "3",
         ""},
        {"dependencies collect",
         {{"ActionDependency", "9"}, {"ActionDependency", "5"}},
         ExpectSuccess(),
         "",
         "5,9"},
        {"empty member piece",
         {{"StartEndMiddleActions", "1,,2"}},
         ExpectThrow<NotANumeral>(),
         "",
         ""},
        {"signed dependency", {{"ActionDependency", "-1"}}, ExpectThrow<NotANumeral>(), "", ""},
        {"dependency too large",
         {{"ActionDependency", "4294967296"}},
         ExpectThrow<NumeralTooLarge>(),
         "",
         ""},
        {"expiration not a number",
         {{"ExpirationTime", "soon"}},
         ExpectThrow<NotANumeral>(),
         "",
         ""},
        {"date range cut short",
         {{"DateRange", "05/06/2024-07/08"}},
         ExpectThrow<NotANumeral>(),
         "",
         ""},
        {"malformed delay", {{"Delay", "later"}}, ExpectThrow<ParsingFailure>(), "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // A throwing row ends at the construction, so its empty member and dependency texts are
        // not checked.
        row.outcome([&] {
            const Action action = MakeAction(row.fields);
            EXPECT_EQ(JoinActionIDs(action.GroupMemberIDs, ","), row.members);
            EXPECT_EQ(JoinActionIDs(action.DependencyIDs, ","), row.dependencies);
        });
    }
}

TEST_F(ActionTest, ReadsDateRangeDomainAndEvaluationPeriod) {
    // An action without these fields leaves the optionals empty and the domain at 0, which sets
    // absence apart from a value that was read.
    const Action plain = MakeAction({});
    EXPECT_FALSE(plain.DateRange);
    EXPECT_FALSE(plain.EvaluationPeriod);
    EXPECT_EQ(plain.DomainID, 0u);

    // The separators between the numbers may differ and text after the sixth number is ignored;
    // the date range is read by its numbers alone.
    const Action action = MakeAction({{"DateRange", "05x06x2024~11/30/2025 and more"},
                                      {"DomainID", "BESC"},
                                      {"Delay", "1 day, 02:00:00"}});
    // Stops the test here if the range is missing, because the next line dereferences it.
    ASSERT_TRUE(action.DateRange);
    const ActionDateRange& range = *action.DateRange;
    // The field gives the month before the day, so 05x06x2024 is expected as day 6, month 5.
    EXPECT_EQ(std::vector<std::uint32_t>({range.FirstDay, range.FirstMonth, range.FirstYear,
                                          range.SecondDay, range.SecondMonth, range.SecondYear}),
              std::vector<std::uint32_t>({6, 5, 2024, 30, 11, 2025}));
    // The four characters are packed with the first in the highest byte: B is 0x42, E 0x45, S 0x53
    // and C 0x43.
    EXPECT_EQ(action.DomainID, 0x42455343u);
    // One day and two hours are 86,400 + 7,200 = 93,600 seconds, held as microseconds.
    EXPECT_EQ(action.EvaluationPeriod, TimeInterval{93'600'000'000});
}

// A repeated header replaces the value but keeps the place and spelling of its first appearance,
// so x-second changes X-Second to "two" ahead of X-First. Names of known fields are left out
// whatever their case. Names that are empty or contain a colon, line break, blank or non-ASCII
// byte are left out too, since a line break would begin another header.
TEST_F(ActionTest, MIMEHeaderFieldsIgnoreCaseAndKeepTheirFirstPlace) {
    const Action action = MakeAction({
        {"MIME_X-Second", "2"},
        {"MIME_X-First", "1"},
        {"MIME_x-second", "two"},
        {"mime_X-Lower", "ignored: the prefix is case-sensitive"},
        {"MIME_x-mendule-cve", "ignored: a known field"},
        {"MIME_X-Mendule-Sans", "ignored: a known field"},
        {"MIME_", "ignored: no name"},
        {"MIME_X-Bad: 1\r\nX-Injected", "ignored: not a header name"},
        {"MIME_X Blank", "ignored: not a header name"},
        {"MIME_X-Caf\xc3\xa9", "ignored: not a header name"},
    });
    // Copying the entries in iteration order makes the comparison cover their order as well as
    // their contents.
    const std::vector<MIMEHeaderMap::Entry> entries(action.MIMEHeaders.begin(),
                                                    action.MIMEHeaders.end());
    const std::vector<MIMEHeaderMap::Entry> expected = {{"X-Second", "two"}, {"X-First", "1"}};
    EXPECT_EQ(entries, expected);
    // Find gives a null pointer for an absent name, so this has to hold before the result is
    // dereferenced.
    ASSERT_NE(action.MIMEHeaders.Find("X-SECOND"), nullptr);
    EXPECT_EQ(*action.MIMEHeaders.Find("X-SECOND"), "two");
    EXPECT_EQ(action.MIMEHeaders.Find("X-Lower"), nullptr);
}

// An explicit expiration is used as it stands, ahead of the end time. Otherwise a local end time
// gets 12 hours added, so 08:08:09 becomes 20:08:09, and the result is capped at the last second
// of 9999.
TEST_F(ActionTest, ExpirationComesFromTheFieldOrTheEndTime) {
    // One hour after the creation time, in seconds: 08:08:09 UTC on the same day.
    const std::string end = std::to_string(kCreationSeconds + 3600);
    const struct {
        const char* label;
        Fields fields;
        std::optional<std::string> expiration;
    } cases[] = {
        {"no end time", {}, std::nullopt},
        {"local end time a half day later", {{"EndTime", end}}, "Mon, 06 May 2024 20:08:09 +0000"},
        {"UTC end time as it is",
         {{"EndTime", end}, {"UTCTimeZone", "Yes"}},
         "Mon, 06 May 2024 08:08:09 +0000"},
        {"explicit expiration first",
         {{"EndTime", end}, {"ExpirationTime", "86400"}},
         "Fri, 02 Jan 1970 00:00:00 +0000"},
        {"held to the last second of 9999",
         {{"EndTime", "253402300800"}, {"UTCTimeZone", "Yes"}},
         "Fri, 31 Dec 9999 23:59:59 +0000"},
        {"local time held to 9999",
         {{"EndTime", "253402290000"}},
         "Fri, 31 Dec 9999 23:59:59 +0000"},
    };
    // The value 253402300800 is the first second of the year 10000, so it is capped even without
    // an addition. The value 253402290000 is 21:00:00 on the last day of 9999 and passes the limit
    // only through the 12 hours.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const Action action = MakeAction(row.fields);
        const std::optional<DateTime> expiration = action.GetExpirationTime();
        // Both sides are optional texts, so an absent expiration is compared in the same way as a
        // date.
        EXPECT_EQ(expiration ? std::optional(Text(*expiration)) : std::nullopt, row.expiration);
    }
}

// UpdateExpired returns whether the flag changed, not whether the action is expired. A caller that
// needs the state must read IsExpired.
TEST_F(ActionTest, ExpiredFlagChangesOnlyWhenTheTimePassesTheExpiration) {
    // The same moment as the field's 86400 seconds, in microseconds.
    const TimeInterval expiration = 86'400'000'000;
    DatabaseObject object = MakeObject({{"ExpirationTime", "86400"}});
    Action action(object, expiration);
    EXPECT_FALSE(action.IsExpired);
    // The comparison is strict: at the exact expiration the action is still live, and one
    // microsecond later it is expired.
    EXPECT_FALSE(action.UpdateExpired(expiration));
    EXPECT_TRUE(action.UpdateExpired(expiration + 1));
    EXPECT_TRUE(action.IsExpired);
    // Still expired, but nothing changed since the previous call, so the answer is false.
    EXPECT_FALSE(action.UpdateExpired(expiration + 2));
    // The flag is worked out anew from the given time, so a clock that moves back clears it and
    // this counts as a change.
    EXPECT_TRUE(action.UpdateExpired(0));
    EXPECT_FALSE(action.IsExpired);

    // The constructor sets the flag itself: the 2024 clock is already past the expiration in 1970,
    // with no update call needed.
    EXPECT_TRUE(Action(object, kCreationTime).IsExpired);
    Action never = MakeAction({});
    // Without an expiration even the largest time leaves the flag alone.
    EXPECT_FALSE(never.UpdateExpired(std::numeric_limits<TimeInterval>::max()));
    EXPECT_FALSE(never.IsExpired);
}

// Two issue times exist side by side. GetIssueTime gives the creation time of the object, while
// the IssueTime member, the base of the settings' times, follows the ReferenceTime field, here one
// day after the start of 1970. Swapping them would shift the start, end and deadline times.
TEST_F(ActionTest, SettingsAndIssueTimeComeFromTheObject) {
    const Action action = MakeAction({{"RetryCount", "5"}, {"ReferenceTime", "86400"}});
    EXPECT_EQ(action.Settings.RetryCount, 5);
    EXPECT_EQ(Text(action.GetIssueTime()), "Mon, 06 May 2024 07:08:09 +0000");
    EXPECT_EQ(Text(action.IssueTime), "Fri, 02 Jan 1970 00:00:00 +0000");
    EXPECT_FALSE(action.Settings.HasEndTime);
}

// The object carries a creation time and user name in both halves of the test; only the parent ID
// decides whether the action keeps them.
TEST_F(ActionTest, CreationTimeAndUserKeptForParentOne) {
    DatabaseObject object = MakeObject({});
    EXPECT_FALSE(Action(object, kCreationTime).CreationTime);
    EXPECT_FALSE(Action(object, kCreationTime).UserName);
    object.ParentID = 1;
    const Action action(object, kCreationTime);
    EXPECT_EQ(action.ParentID, 1);
    EXPECT_EQ(action.CreationTime, kCreationTime);
    EXPECT_EQ(action.UserName, "alice");
}

// MakeObject cannot be used here, since it adds the targeting field whose absence is being tested.
TEST_F(ActionTest, AnObjectWithoutTargetingIsRefused) {
    DatabaseObject object;
    object.ContentType = 7;
    EXPECT_THROW(Action(object, kCreationTime), MissingTargetingInformation);
}

}  // namespace
