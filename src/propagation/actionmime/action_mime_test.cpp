/*
 * Checks the rules by which action digests and action messages are put together, field by field
 * instead of as whole text. Most tests take a fixture object, change some of its fields, build an
 * Action at the fixed read time, write it, and read the text back into a DocumentTree whose
 * headers and parts they examine. Tests of the digest call WriteActionDigest, while those about a
 * single message go through WriteMessage, and ScriptMessage then leads to the message holding the
 * script. The refusal tests write into a recorder instead, to show that an exception leaves no
 * partial output behind.
 */
#include "propagation/actionmime/action_mime.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/base/debuggable_exception.h"
#include "propagation/actionmime/action_document_fixtures.h"
#include "propagation/actionmime/document_tree_test_support.h"
#include "testing/mime_recorders.h"

using propagation_testing::DocumentTree;
using propagation_testing::FindHeader;
using propagation_testing::kReadTime;
using propagation_testing::MakeActionObject;
using propagation_testing::MakeCleanupActionObject;
using propagation_testing::MakePatchActionObject;
using propagation_testing::ReadByHand;
using propagation_testing::WriteDocument;

namespace {

const IANANamedTextEncoding kUTF8("UTF-8");
// No expectation in this file quotes these texts, so they can change without touching the expected
// values.
const ActionMessageTexts kTexts{"Ops", "Distributor", "<b>offer</b>"};

using Header = std::pair<std::string, std::string>;
using Change = std::function<void(DatabaseObject&)>;

// Works on its own copy, so the caller's object stays as it was. The tables use nullptr for "no
// change"; the test for an empty function is needed because calling one throws
// std::bad_function_call.
DatabaseObject Changed(DatabaseObject object, const Change& change) {
    if (change) change(object);
    return object;
}

// Returns the values in document order, repeated fields included, so a comparison with the result
// also catches a surplus field. The name is compared exactly, and the tests give it in lower case.
// No match gives an empty vector.
std::vector<std::string> Values(const DocumentTree& tree, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& [field, value] : tree.headers) {
        if (field == name) values.push_back(value);
    }
    return values;
}

// Writes the action message alone, without the digest around it. The defaults suit an action
// outside a group with no secure parameters; a caller that passes `secure` has to pass a cipher as
// well, or the writer throws.
DocumentTree WriteMessage(const Action& action, ActionClients form,
                          const ActionGroupTies& group = {},
                          const CipherParameters* keyAndIV = nullptr,
                          const SecureParameters& secure = {}) {
    return ReadByHand(WriteDocument([&](MessageReceiver& receiver) {
        WriteActionMIME(receiver, kUTF8, action, form, kTexts, keyAndIV, secure, group);
    }));
}

// The message inside the action part, the last part of the action message.
const DocumentTree& ScriptMessage(const DocumentTree& message) {
    // The last part is taken because a legacy message can have a description part before the
    // script. Both levels must exist, as back() and front() on an empty vector are undefined. The
    // reference points into `message`, so callers that pass a temporary copy the result within the
    // same statement.
    return message.parts.back().parts.front();
}

// One action and the form its digest should take. The change is applied to the patch action, and
// `clients` is what the caller of the writer asks for, which need not be the form that comes out.
struct FormCase {
    std::string name;
    Change change;
    ActionClients clients;
    // The two expectations are separate because they can differ: an offer of a subscription is
    // written in the legacy form and still demands client version 7.0.
    bool modern;
    bool clientSevenRequired;
};

// Modern clients, an offer or a mailbox action lead to the modern form, even when legacy clients
// were asked for. The computer group, management rights and subscription kinds override this and
// keep the legacy form, even when modern clients were asked for.
TEST(ActionMIMETest, DigestChoosesItsFormByClientsOfferMailboxAndKind) {
    const FormCase cases[] = {
        {"legacy clients", nullptr, ActionClients::Legacy, false, false},
        {"modern clients", nullptr, ActionClients::Modern, true, true},
        {"offer", [](DatabaseObject& o) { o.AddField("IsOffer", "Yes"); }, ActionClients::Legacy,
         true, true},
        {"mailbox", [](DatabaseObject& o) { o.AddField("IsMailboxAction", "Yes"); },
         ActionClients::Legacy, true, true},
        {"computer group", [](DatabaseObject& o) { o.AddField("IsComputerGroupAction", "Yes"); },
         ActionClients::Modern, false, false},
        {"management rights",
         [](DatabaseObject& o) { o.AddField("IsManagementRightsAction", "Yes"); },
         ActionClients::Modern, false, false},
        {"subscription", [](DatabaseObject& o) { o.AddField("IsSubscriptionAction", "Yes"); },
         ActionClients::Modern, false, false},
        {"offer of a subscription",
         [](DatabaseObject& o) {
             // With both flags set, the kind decides the form and the offer still decides the
             // version demand. A subscription alone, in the row above, drops both.
             o.AddField("IsOffer", "Yes");
             o.AddField("IsSubscriptionAction", "Yes");
         },
         ActionClients::Modern, false, true},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Action action(Changed(MakePatchActionObject(), c.change), kReadTime);
        const DocumentTree digest = ReadByHand(WriteDocument([&](MessageReceiver& receiver) {
            WriteActionDigest(receiver, kUTF8, action, c.clients, kTexts, nullptr, {});
        }));
        const std::vector<std::string> relevance = Values(digest, "x-relevant-when");
        // Comparing the whole list, and not searching it, also fails the case if the digest states
        // any further relevance of its own.
        EXPECT_EQ(relevance, c.clientSevenRequired
                                 ? std::vector<std::string>{"version of client >= \"7.0\""}
                                 : std::vector<std::string>{});
        // Relies on the order of the enumeration: the kinds from ComputerGroupAction onwards are
        // the ones that get no analysis.
        const bool special = action.Kind >= ActionKind::ComputerGroupAction;
        // The analysis is the second part and accompanies legacy actions of ordinary kind. "legacy
        // clients" gives 2 parts, "modern clients" gives 1 for its form, and "subscription" gives
        // 1 for its kind in spite of its legacy form. The assertion stops the test because parts
        // are indexed below.
        ASSERT_EQ(digest.parts.size(), c.modern || special ? 1U : 2U);
        const DocumentTree& message = digest.parts.front();
        EXPECT_EQ(FindHeader(message, "x-corvane-minimum-required-client-version") != nullptr,
                  c.modern);
        // A legacy script carries ten run conditions, those that are merely "true" included, so
        // the count tells the forms apart without quoting the conditions.
        EXPECT_EQ(Values(ScriptMessage(message), "activate-when").size(), c.modern ? 0U : 10U);
        if (digest.parts.size() == 2) {
            EXPECT_EQ(*FindHeader(digest.parts[1], "content-type"),
                      "application/x-corvane-itclient-analysis");
        }
    }
}

// A change to the cleanup action, the form to write it in, and what the header block of the
// message must and must not contain. `group` gives the ties to the other actions of a group and
// stays empty for an action that stands alone.
struct HeaderCase {
    std::string name;
    Change change;
    ActionClients form;
    // Name in lower case and exact value; other fields may be there as well, and order is not
    // checked.
    std::vector<Header> present;
    std::vector<std::string> absent;
    ActionGroupTies group;
};

TEST(ActionMIMETest, HeaderBlockFollowsKindFormAndFlags) {
    // Builds a Change that adds the given fields. The inner function captures the list by value
    // because it is called long after `add` has returned.
    const auto add = [](std::vector<Header> fields) {
        return [fields](DatabaseObject& o) {
            for (const auto& [name, value] : fields) o.AddField(name, value);
        };
    };
    // Without custom success criteria, a legacy sub-action puts its own relevance into
    // x-failed-when; with them, it puts the custom relevance there and names the criteria
    // CustomRelevance. The modern form recognises the relevance about the last active line number
    // and states RunToCompletion instead of quoting it.
    const HeaderCase cases[] = {
        {"plain legacy action states no success criteria",
         nullptr,
         ActionClients::Legacy,
         {{"x-action-component-type", "Action"}},
         {"x-success-criteria", "x-failed-when", "x-group-error-policy",
          "x-action-suppress-reporting", "x-mendule-urgent"},
         {}},
        {"legacy sub-action fails when its relevance still holds",
         add({{"IsMultipleActionGroupMember", "Yes"}}),
         ActionClients::Legacy,
         {{"x-action-component-type", "Group SubAction"},
          {"x-failed-when", "exists folder \"/var/tmp/cache\""},
          {"x-group-error-policy", "AbortOnError"}},
         {"x-success-criteria", "x-include-in-group-applicability"},
         {ActionID{101}, ActionID{105}, {}}},
        {"custom success criteria and errors continued",
         add({{"IsPreGroupAction", "Yes"},
              {"DefaultCustomRelevance", "exists file \"done\""},
              {"ContinueOnErrors", "Yes"},
              {"IncludeInRelevance", "No"}}),
         ActionClients::Legacy,
         {{"x-action-component-type", "Group SubAction"},
          {"x-success-criteria", "CustomRelevance"},
          {"x-failed-when", "exists file \"done\""},
          {"x-group-error-policy", "ContinueOnError"},
          {"x-include-in-group-applicability", "false"}},
         {},
         {ActionID{101}, ActionID{105}, {}}},
        {"start action lists its members and is not reported",
         [](DatabaseObject& o) {
             // The members are handed over as 7 and then 3 and must be listed in ascending order,
             // as "3,7".
             o.Name = "Start Action";
             o.AddField("IsStartEndAction", "Yes");
         },
         ActionClients::Legacy,
         {{"x-action-component-type", "Group StartAction"},
          {"x-action-suppress-reporting", "1"},
          {"x-action-group-id-list", "3,7"}},
         {},
         {ActionID{100}, ActionID{200}, {{ActionID{7}, "a"}, {ActionID{3}, "b"}}}},
        {"urgent lock action",
         add({{"IsLockAction", "Yes"}}),
         ActionClients::Legacy,
         {{"x-mendule-urgent", "true"}},
         {},
         {}},
        {"modern computer-targeted action runs to completion",
         add({{"DefaultCustomRelevance",
               "not exists last active line number of action ACTIONID or last active line "
               "number of action ACTIONID <= 3"}}),
         ActionClients::Modern,
         {{"x-classify-subsequent-relevance", "Targeting"},
          {"x-relevant-when", "exists site \"CustomSite_Ops\""},
          {"x-success-criteria", "RunToCompletion"}},
         {"x-failed-when"},
         {}},
        {"subscription is not reported",
         add({{"IsSubscriptionAction", "Yes"}}),
         ActionClients::Legacy,
         {{"x-action-suppress-reporting", "1"}},
         {},
         {}},
        {"modern sub-action carries only its end time and site",
         add({{"IsMultipleActionGroupMember", "Yes"}, {"UTCTimeZone", "Yes"}}),
         ActionClients::Modern,
         {{"x-classify-subsequent-relevance", "Targeting"},
          {"x-relevant-when", "exists site \"CustomSite_Ops\""},
          {"action-end-time", "Wed, 04 Mar 2015 08:05:09"},
          {"action-use-utc", "1"},
          {"site-context", "http://sync.example.com/cgi-bin/bfgather.exe/CustomSite_Ops"}},
         {"x-corvane-minimum-required-client-version", "action-ui-name"},
         {ActionID{101}, ActionID{105}, {}}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Action action(Changed(MakeCleanupActionObject(), c.change), kReadTime);
        // The message is written directly because several cases are members of a group, and
        // WriteActionDigest refuses those.
        const DocumentTree message = WriteMessage(action, c.form, c.group);
        for (const Header& field : c.present) {
            // Searches for name and value together, since a name such as x-relevant-when can occur
            // several times and a lookup by name alone could stop at the wrong one.
            EXPECT_NE(std::find(message.headers.begin(), message.headers.end(), field),
                      message.headers.end())
                << field.first << ": " << field.second;
        }
        for (const std::string& name : c.absent) {
            EXPECT_EQ(FindHeader(message, name), nullptr) << name;
        }
    }
}

// A classification announces the relevance that follows it, so it has to disappear together with
// that relevance and must not be left standing alone.
TEST(ActionMIMETest, ClassificationsAreLeftOutWhereTheyWouldRestrictNothing) {
    DatabaseObject object = MakePatchActionObject();
    // The capital letter is deliberate: "True" must count as a relevance that restricts nothing,
    // just like "true". Only the Applicability group is left.
    object.SetField("TargetRelevance", "True");
    const DocumentTree message = WriteMessage(Action(object, kReadTime), ActionClients::Modern);
    EXPECT_EQ(Values(message, "x-classify-subsequent-relevance"),
              std::vector<std::string>{"Applicability"});
    // The same cleanup action without this flag lists Targeting, Applicability and Expiration. As
    // a subscription it loses the first and keeps the other two in their order.
    DatabaseObject subscription = MakeCleanupActionObject();
    subscription.AddField("IsSubscriptionAction", "Yes");
    const DocumentTree legacy =
        WriteMessage(Action(subscription, kReadTime), ActionClients::Legacy);
    EXPECT_EQ(Values(legacy, "x-classify-subsequent-relevance"),
              (std::vector<std::string>{"Applicability", "Expiration"}));
}

// A script with its declared content type; `downloads` tells whether the script message should
// carry action-requires-downloads.
struct ScriptCase {
    std::string name;
    std::string type;
    std::string script;
    bool downloads;
};

// The claim needs three things at once: the shell script type, a script that parses as a whole,
// and a download command in it. The second case begins with a valid download, but the slash in the
// name on its next line spoils the parse, so the claim is dropped.
TEST(ActionMIMETest, OnlyShellScriptsThatParseAndDownloadClaimDownloads) {
    const ScriptCase cases[] = {
        {"downloading shell script", "application/x-Mendule-Windows-Shell",
         "download http://h/a.exe", true},
        {"shell script with a syntax error", "application/x-Mendule-Windows-Shell",
         "download http://h/a.exe\ndownload as a/b http://h/x", false},
        {"shell script without download", "application/x-Mendule-Windows-Shell", "run a.exe",
         false},
        {"other script type", "application/x-sh", "download http://h/a.exe", false},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseObject object = MakePatchActionObject();
        object.AddIndexedField("____EmbeddedActionType", 1, c.type);
        // Overwrites the script the fixture already has, where it stands, so that the action does
        // not end up with two.
        for (ObjectField& field : object.Fields) {
            if (field.Name == "EmbeddedAction") field.Contents = c.script;
        }
        const DocumentTree script =
            ScriptMessage(WriteMessage(Action(object, kReadTime), ActionClients::Modern));
        EXPECT_EQ(*FindHeader(script, "content-type"), c.type);
        EXPECT_EQ(FindHeader(script, "action-requires-downloads") != nullptr, c.downloads);
        // The script goes out whole either way.
        std::string expected = c.script;
        // The writer sends line ends as CR LF, so the expected text is converted likewise.
        // Stepping by 2 passes the inserted pair; a smaller step would find the new '\n' again and
        // never finish. In "a\nb" the match is at 1 and the search goes on at 3, the "b".
        for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) {
            expected.replace(at, 1, "\r\n");
        }
        EXPECT_EQ(script.body, expected);
    }
}

// The issue date comes first, then the action's own parameters in order of name, then the secure
// ones in order of name. "a=b" is added after the fixture's "mode" yet comes before it, and "z" is
// passed before "pass" yet comes after it.
TEST(ActionMIMETest, ParametersStartWithTheIssueDateAndEndWithTheSecureOnes) {
    InitializeCrypto(CryptoMode::Normal);
    // AES-128 takes a key of 16 bytes, and CBC mode an initialization vector of one block, also 16
    // bytes.
    const CipherParameters cipher{EVP_aes_128_cbc(), std::vector<char>(16, 'k'),
                                  std::vector<char>(16, 'i')};
    DatabaseObject object = MakeCleanupActionObject();
    // Parameters of the action are stored already encoded and must go out unchanged. Encoding them
    // again would turn "a%3db" into "a%253db".
    object.AddField("ActionParameter", "\"a%3db\"=\"100%25\"");
    const SecureParameters secure = {{"z", "2"}, {"pass", "1"}};
    const DocumentTree script = ScriptMessage(
        WriteMessage(Action(object, kReadTime), ActionClients::Legacy, {}, &cipher, secure));
    const std::vector<std::string> parameters = Values(script, "action-parameter");
    // One issue date, two parameters of the action and two secure ones. The assertion guards the
    // indexing that follows.
    ASSERT_EQ(parameters.size(), 5U);
    EXPECT_EQ(parameters[0], "\"action issue date\"=\"Tue, 03 Mar 2015 08:05:09 +0000\"");
    EXPECT_EQ(parameters[1], "\"a%3db\"=\"100%25\"");
    EXPECT_EQ(parameters[2], "\"mode\"=\"deep\"");
    // Only the name and the start of the secure form are compared here; decrypting such a value is
    // tested with the function that makes it.
    EXPECT_TRUE(parameters[3].starts_with("\"pass\"=secure \"")) << parameters[3];
    EXPECT_TRUE(parameters[4].starts_with("\"z\"=secure \"")) << parameters[4];

    // An action without parameters of its own still states its issue date.
    DatabaseObject bare = MakeActionObject(5, "Bare");
    bare.AddField("TargetRelevance", "true");
    const DocumentTree bareScript =
        ScriptMessage(WriteMessage(Action(bare, kReadTime), ActionClients::Modern));
    EXPECT_EQ(
        Values(bareScript, "action-parameter"),
        std::vector<std::string>{"\"action issue date\"=\"Tue, 03 Mar 2015 08:05:09 +0000\""});
}

TEST(ActionMIMETest, HeaderNamesOfTheActionDifferingInCaseGiveOneField) {
    DatabaseObject object = MakePatchActionObject();
    // The patch action already has an X-Vendor-Note. A name that differs only in case replaces its
    // value, so one field remains, with the later value.
    object.AddField("MIME_x-vendor-NOTE", "second");
    // 47 characters is the longest name accepted; the test below shows that 48 is refused.
    object.AddField("MIME_" + std::string(47, 'n'), "longest");
    const DocumentTree message = WriteMessage(Action(object, kReadTime), ActionClients::Modern);
    EXPECT_EQ(Values(message, "x-vendor-note"), std::vector<std::string>{"second"});
    EXPECT_EQ(Values(message, std::string(47, 'n')), std::vector<std::string>{"longest"});
}

TEST(ActionMIMETest, HeaderNamesThatWouldChangeOrLoseAFieldAreRefusedBeforeWriting) {
    // A colon would end the name early and turn the rest into a value, a space is not allowed in a
    // field name, an empty name gives no field at all, and 48 characters is one more than the
    // longest accepted.
    const std::string names[] = {"X-Bad: injected", "X Bad", "", std::string(48, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Action action(MakePatchActionObject(), kReadTime);
        // Set directly on the action, so the check under test is the one made by the writer,
        // whatever reading an object may do with such names.
        action.MIMEHeaders.Set(name, "value");
        testing_support::MessageRecorder recorder;
        EXPECT_THROW(
            WriteActionDigest(recorder, kUTF8, action, ActionClients::Modern, kTexts, nullptr, {}),
            InvalidActionHeaderName);
        // Names have to be checked before the first field goes out, since what the receiver has
        // been given cannot be taken back.
        EXPECT_EQ(recorder.Take(), "");
    }
}

TEST(ActionMIMETest, RefusalsComeBeforeAnythingIsWritten) {
    DatabaseObject member = MakeCleanupActionObject();
    // This flag makes the action a member of a group, which a digest of its own may not carry.
    member.AddField("IsPostGroupAction", "Yes");
    const Action groupAction(member, kReadTime);
    const Action plain(MakeCleanupActionObject(), kReadTime);
    // The first call hands a group member to the digest writer. The other two pass a secure
    // parameter with no cipher, once for a digest and once for a single message, so both entry
    // points must check this for themselves.
    const std::function<void(MessageReceiver&)> refused[] = {
        [&](MessageReceiver& r) {
            WriteActionDigest(r, kUTF8, groupAction, ActionClients::Legacy, kTexts, nullptr, {});
        },
        [&](MessageReceiver& r) {
            WriteActionDigest(r, kUTF8, plain, ActionClients::Legacy, kTexts, nullptr,
                              {{"secret", "1"}});
        },
        [&](MessageReceiver& r) {
            WriteActionMIME(r, kUTF8, plain, ActionClients::Modern, kTexts, nullptr,
                            {{"secret", "1"}}, {});
        },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        // A new recorder for each call, so that output from one refusal cannot be mistaken for
        // that of another.
        testing_support::MessageRecorder recorder;
        EXPECT_THROW(refused[i](recorder), RequirementFailure);
        EXPECT_EQ(recorder.Take(), "");
    }
}

}  // namespace
