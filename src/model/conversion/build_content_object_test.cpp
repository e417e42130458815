/*
 * Builds small content objects from lists of named, numbered fields, converts them and checks the
 * parsed record. The fixture prepares encodings, crypto and the XML session, and its Build helper
 * makes the object, runs the conversion on a fresh record and returns that record. Most tests are
 * tables of cases covering which source wins, how numbers and ids pair up, and what empty or odd
 * text gives. One test ties the enumerators to the field table, and the last one checks that the
 * readers' errors reach the caller.
 */
#include "model/conversion/build_content_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "data/xml/validating_xml_parser.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/grammar/grammar_parser.h"
#include "foundation/text/numerals.h"
#include "model/conversion/field_numbers.h"
#include "model/settingsxml/action_settings_xml.h"

namespace {

struct Field {
    std::string name;
    std::uint32_t number;
    std::string contents;
};

// Added to each object made here, because the conversion throws MissingTargetingInformation for an
// object without any fields.
const Field kTargeting{"Parent Relevance", 1, "true"};

// Site 7 and id 42 reappear in expected property keys, so changing them here breaks the analysis
// test.
DatabaseObject MakeObject(const std::vector<Field>& fields) {
    DatabaseObject object;
    object.SiteID = 7;
    object.ID = 42;
    object.Name = "Title";
    for (const Field& field : {kTargeting}) {
        object.AddIndexedField(field.name, field.number, field.contents);
    }
    for (const Field& field : fields) {
        object.AddIndexedField(field.name, field.number, field.contents);
    }
    return object;
}

// An empty contentID makes an unnamed entry, which pairs with an action by number. The arguments
// go into the XML unescaped, so they must not hold markup characters.
std::string SettingsXML(std::string_view contentID, std::string_view title) {
    return "<ActionSettings ContentID=\"" + std::string(contentID) +
           "\"><Settings><ActionUITitle>" + std::string(title) +
           "</ActionUITitle></Settings></ActionSettings>";
}

// As with SettingsXML, an empty contentID leaves the entry to be paired by number.
std::string CriteriaXML(std::string_view contentID, std::string_view option) {
    return "<ActionSuccessCriteria ContentID=\"" + std::string(contentID) +
           "\"><SuccessCriteria Option=\"" + std::string(option) +
           "\"></SuccessCriteria></ActionSuccessCriteria>";
}

std::string Include(std::string_view name) {
    return "<!--#include file=\"" + std::string(name) + "\"-->";
}

class BuildContentObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProcessEncodings("UTF-8");
        // Objects of an action site get SHA-256 digests, so crypto has to be up before such a
        // record is built.
        InitializeCrypto(CryptoMode::Normal);
    }

    // The object is gone when this returns, so the record must own whatever the checks read from
    // it.
    ParsedMendule Build(const std::vector<Field>& fields, const PropertyIndex& index = {}) {
        ParsedMendule mendule;
        BuildContentObject(MakeObject(fields), index, mendule);
        return mendule;
    }

    static std::vector<std::string> ActionIDs(const ParsedMendule& mendule) {
        std::vector<std::string> ids;
        for (const MenduleAction& action : mendule.Actions) ids.push_back(action.ActionId);
        return ids;
    }

private:
    // A member, so the session is open before SetUp runs and stays open for the whole test, as the
    // XML readers require.
    XMLPlatformSession session_;
};

TEST(ConvertedFieldTest, IdentifiersAgreeWithTheFieldTable) {
    // ReadField casts a field's id straight to this enumeration, so each row guards one case of
    // its switch. "ActionSettings" and "Settings" share an id and so fill the same map. The last
    // row has the header prefix but no id of its own, which is what sends it to the headers.
    const std::vector<std::pair<std::string, ConvertedField>> rows = {
        {"Body", ConvertedField::Body},
        {"content-id", ConvertedField::ContentID},
        {"Download Size", ConvertedField::DownloadSize},
        {"Category", ConvertedField::Category},
        {"Source", ConvertedField::Source},
        {"Source ID", ConvertedField::SourceID},
        {"Source Release Date", ConvertedField::SourceReleaseDate},
        {"Source Severity", ConvertedField::SourceSeverity},
        {"Default Action", ConvertedField::DefaultAction},
        {"Mendule Type", ConvertedField::MenduleType},
        {"WizardDataStore", ConvertedField::WizardDataStore},
        {"WizardName", ConvertedField::WizardName},
        {"WizardStartURL", ConvertedField::WizardStartURL},
        {"PropertyIDSet", ConvertedField::PropertyIDSet},
        {"Message", ConvertedField::Message},
        {"Digest File Name", ConvertedField::DigestFileName},
        {"EvaluateMembershipOnClient", ConvertedField::EvaluateMembershipOnClient},
        {"BaselineSettings", ConvertedField::BaselineSettings},
        {"ComponentsXML", ConvertedField::ComponentsXML},
        {"ActionDescription", ConvertedField::ActionDescription},
        {"ActionDescriptionPrelink", ConvertedField::ActionDescriptionPrelink},
        {"ActionDescriptionLink", ConvertedField::ActionDescriptionLink},
        {"ActionDescriptionPostlink", ConvertedField::ActionDescriptionPostlink},
        {"ActionScript", ConvertedField::ActionScript},
        {"ActionType", ConvertedField::ActionType},
        {"ActionDescriptionContentID", ConvertedField::ActionDescriptionContentID},
        {"ActionSettings", ConvertedField::ActionSettings},
        {"Settings", ConvertedField::ActionSettings},
        {"SuccessCriteria", ConvertedField::SuccessCriteria},
        {"MenduleField", ConvertedField::MenduleField},
        {"MIME_x-mendule-cve", ConvertedField::CVE},
        {"MIME_x-mendule-sans", ConvertedField::SANS},
        {"DomainID", ConvertedField::DomainID},
        {"MIME_x-mendule-modification-time", ConvertedField::ModificationTime},
        {"AnalysisMaxPropertyID", ConvertedField::AnalysisMaxPropertyID},
        {"MIME_x-mendule-product", ConvertedField::Unknown},
    };
    for (const auto& [name, id] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LookupFieldId(name), static_cast<FieldId>(id));
    }
}

TEST_F(BuildContentObjectTest, MenduleDeleteActionIsDroppedOnlyWithAMessage) {
    // The message is the text between the second and third comments, here "the message"; "head"
    // lies before the second and is passed over.
    const std::string body = Include("h") + "head" + Include("m") + "the message" + Include("f");
    const std::vector<Field> actionFields = {
        {"Body", 0, body},
        {"content-id", 1, "Action1"},
        {"ActionScript", 1, "Mendule DELETE"},
        {"content-id", 2, "Action2"},
        {"ActionScript", 2, "delete file"},
    };
    struct Case {
        const char* name;
        bool withMessage;
        std::vector<std::string> actions;
        std::string message;
    };
    // With a Message field, Action1 is dropped as a deleting action and the field's text is used.
    // Without one, both actions stay and the message comes from the body. Action2 shows that a
    // script merely beginning with "delete" is kept.
    const std::vector<Case> cases = {
        {"with Message", true, {"Action2"}, "own message"},
        {"without Message", false, {"Action1", "Action2"}, "the message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Field> fields = actionFields;
        if (c.withMessage) fields.push_back({"Message", 0, "own message"});
        const ParsedMendule mendule = Build(fields);
        EXPECT_EQ(mendule.HasMessage, c.withMessage);
        EXPECT_EQ(ActionIDs(mendule), c.actions);
        EXPECT_EQ(mendule.Message.GetText(), c.message);
    }
}

TEST_F(BuildContentObjectTest, ActionsFollowTheirDescriptionNumbers) {
    struct Case {
        const char* name;
        std::vector<Field> fields;
        std::vector<std::string> actions;
    };
    // In the first case both actions have description number 0, so the stable sort leaves them by
    // field number. In the second, B has 1 and A has 2, which reverses them. In the third, B has
    // none and counts as 0, ahead of A with 5.
    const std::vector<Case> cases = {
        {"no description numbers keeps field numbers",
         {{"content-id", 2, "B"}, {"content-id", 1, "A"}},
         {"A", "B"}},
        {"description numbers reorder",
         {{"content-id", 2, "B"},
          {"content-id", 1, "A"},
          {"ActionDescriptionContentID", 1, "B"},
          {"ActionDescriptionContentID", 2, "A"}},
         {"B", "A"}},
        {"an action without a number comes first",
         {{"content-id", 1, "A"}, {"content-id", 2, "B"}, {"ActionDescriptionContentID", 5, "A"}},
         {"B", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActionIDs(Build(c.fields)), c.actions);
    }
}

TEST_F(BuildContentObjectTest, ActionDescriptionSources) {
    // The id holds characters that an expression would read as operators; the link must be found
    // as plain text.
    const std::string link = "<A href=\"cid:act.1(x)\">";
    const std::string body =
        link + Include("a") + "Click " + link + "here</A> to run." + Include("b");
    struct Case {
        const char* name;
        std::vector<Field> fields;
        ActionLinkText description;
    };
    // The cases go through the sources by rank. In the second, the action has number 1 but its
    // description number is 3, and the parts are found under 3. In the third, the single field
    // beats a body that could be split, and its last part keeps the remaining underscore, "c_d".
    // In the fourth, a field that cannot be split gives the default.
    const std::vector<Case> cases = {
        {"split from the body, id with expression characters",
         {{"Body", 0, body}, {"content-id", 1, "act.1(x)"}},
         {"Click ", "here", " to run."}},
        {"three description fields by description number",
         {{"Body", 0, body},
          {"content-id", 1, "act.1(x)"},
          {"ActionDescriptionContentID", 3, "act.1(x)"},
          {"ActionDescriptionPrelink", 3, "Pre "},
          {"ActionDescriptionLink", 3, "link"},
          {"ActionDescriptionPostlink", 3, " post"}},
         {"Pre ", "link", " post"}},
        {"one ActionDescription field wins",
         {{"Body", 0, body}, {"content-id", 1, "act.1(x)"}, {"ActionDescription", 0, "a_b_c_d"}},
         {"a", "b", "c_d"}},
        {"unsplittable ActionDescription gives the default",
         {{"content-id", 1, "act.1(x)"}, {"ActionDescription", 0, "no underscores"}},
         DefaultActionLinkText()},
        {"body without the link gives the default",
         {{"Body", 0, "<p>nothing</p>"}, {"content-id", 1, "act.1(x)"}},
         DefaultActionLinkText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedMendule mendule = Build(c.fields);
        ASSERT_EQ(mendule.Actions.size(), 1u);
        EXPECT_EQ(mendule.Actions[0].Description, c.description);
    }
}

TEST_F(BuildContentObjectTest, SettingsAndCriteriaMatchByContentIDOrNumber) {
    // Action1 takes entry 1, whose id differs only in case. Action2 matches the unnamed entry 2
    // and then entry 9 by name, and the later one wins. Entry 5 is unnamed and there is no action
    // 5, so it goes unused. Action3 has no settings, but the unnamed criteria under number 3 are
    // its own.
    const ParsedMendule mendule = Build({
        {"content-id", 1, "Action1"},
        {"content-id", 2, "Action2"},
        {"content-id", 3, "Action3"},
        {"ActionSettings", 1, SettingsXML("ACTION1", "by id")},
        {"Settings", 5, SettingsXML("", "by number")},
        {"ActionSettings", 2, SettingsXML("", "unnamed two")},
        {"ActionSettings", 9, SettingsXML("action2", "higher number")},
        {"SuccessCriteria", 3, CriteriaXML("", "OriginalRelevance")},
    });
    ASSERT_EQ(mendule.Actions.size(), 3u);
    ASSERT_TRUE(mendule.Actions[0].Settings);
    EXPECT_EQ(mendule.Actions[0].Settings->Title, "by id");
    ASSERT_TRUE(mendule.Actions[1].Settings);
    EXPECT_EQ(mendule.Actions[1].Settings->Title, "higher number");
    EXPECT_FALSE(mendule.Actions[2].Settings);
    EXPECT_FALSE(mendule.Actions[0].Criteria);
    ASSERT_TRUE(mendule.Actions[2].Criteria);
    EXPECT_EQ(mendule.Actions[2].Criteria->Option, SuccessCriteriaOption::OriginalRelevance);
}

TEST_F(BuildContentObjectTest, SourceReleaseDateForms) {
    struct Case {
        std::string text;
        std::optional<Date> date;
    };
    // Day, month, year: the slashed form "3/5/2009" is read month first and gives the same date as
    // "5 Mar 2009".
    const Date march{5, 3, 2009};
    // Text that does not fit gives no date and no exception. Among the misfits are a month name in
    // lower case, month 0, day 255, a two-digit year and a missing year.
    const std::vector<Case> cases = {
        {"05 Mar 2009", march}, {"5 Mar 2009", march}, {"3/5/2009", march},
        {"03/05/2009", march},  {"5 mar 2009", {}},    {"0/5/2009", {}},
        {"3/255/2009", {}},     {"5 Mar 09", {}},      {"", {}},
        {"xx Mar 2009", {}},    {"3/5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Build({{"Source Release Date", 0, c.text}}).SourceReleaseDate, c.date);
    }
}

TEST_F(BuildContentObjectTest, ScalarFields) {
    const ParsedMendule mendule = Build({
        {"Download Size", 0, "10 KB"},
        {"DomainID", 0, "ABC"},
        {"EvaluateMembershipOnClient", 0, "true"},
        {"MIME_x-mendule-product", 0, "Product"},
        {"MIME_", 0, "bare"},
        {"MIME_x-mendule-cve", 0, ""},
        {"Category", 0, "Security"},
        {"MenduleField", 1, "count=12"},
        {"MenduleField", 2, "count=big"},
        {"MenduleField", 3, "no equals sign"},
        {"WizardDataStore", 0, "store"},
        {"WizardName", 0, "wizard"},
        {"WizardStartURL", 0, "start.html"},
    });
    // 10 KB is 10 * 1024 = 10240 bytes.
    EXPECT_EQ(mendule.DownloadSize, 10240u);
    // A domain id needs four characters; the three of "ABC" give 0.
    EXPECT_EQ(mendule.DomainID, 0u);
    EXPECT_FALSE(mendule.EvaluateMembershipOnClient);
    // The header was stored from a lower-case name and is found by an upper-case one, so the
    // lookup must not depend on case.
    EXPECT_EQ(mendule.Headers.at("X-MENDULE-PRODUCT"), "Product");
    // A field named just "MIME_" leaves an empty header name and is still kept.
    EXPECT_EQ(mendule.Headers.at(""), "bare");
    // An empty field is present and sets the member to empty text, while SANS, which has no field,
    // stays unset.
    EXPECT_EQ(mendule.CVE, std::optional<std::string>(""));
    EXPECT_FALSE(mendule.SANS);
    EXPECT_EQ(mendule.Category, std::optional<std::string>("Security"));
    // Both "count" fields share one entry, and the text without "=" adds none.
    ASSERT_EQ(mendule.MenduleFields.size(), 1u);
    const std::vector<MenduleFieldValue>& values = mendule.MenduleFields.at("count");
    ASSERT_EQ(values.size(), 2u);
    // Values keep field order, and the type follows the text: "12" is held as a number, "big" as a
    // string.
    EXPECT_EQ(std::get<std::uint64_t>(values[0]), 12u);
    EXPECT_EQ(std::get<std::string>(values[1]), "big");
    ASSERT_TRUE(mendule.Wizard);
    EXPECT_EQ(mendule.Wizard->StartURL, "start.html");
    EXPECT_EQ(mendule.Title, "Title");
    EXPECT_EQ(mendule.MenduleID, 42);

    const ParsedMendule sparse = Build({{"Download Size", 0, ""},
                                        {"DomainID", 0, "ABCD"},
                                        {"EvaluateMembershipOnClient", 0, "True"},
                                        {"WizardName", 0, "wizard"}});
    EXPECT_FALSE(sparse.DownloadSize);
    // The four characters are packed with the first one highest: "A" is 0x41 and "D" is 0x44.
    EXPECT_EQ(sparse.DomainID, 0x41424344u);
    EXPECT_TRUE(sparse.EvaluateMembershipOnClient);
    // One of the three wizard fields is not enough to make a wizard.
    EXPECT_FALSE(sparse.Wizard);
}

TEST_F(BuildContentObjectTest, ActionSiteCarriesUserAndDigests) {
    struct Case {
        std::string sitename;
        bool actionSite;
    };
    for (const Case& c : std::vector<Case>{{"actionsite", true}, {"", false}, {"other", false}}) {
        SCOPED_TRACE(c.sitename);
        DatabaseObject object = MakeObject({});
        object.Sitename = c.sitename;
        // Set for all the cases, so a record without a user name can only be due to the site name.
        object.Username = "operator";
        ParsedMendule mendule;
        BuildContentObject(object, {}, mendule);
        EXPECT_EQ(mendule.IsActionSite, c.actionSite);
        EXPECT_EQ(mendule.Username.has_value(), c.actionSite);
        EXPECT_EQ(mendule.ContentDigests.has_value(), c.actionSite);
    }
}

TEST_F(BuildContentObjectTest, AnalysisPropertiesFromTheTemplateOrTheIDSet) {
    // Maps a property's number to its full key; these belong to Mendule 1, which tells them apart
    // from keys made for the object itself, with id 42.
    const PropertyIndex index = {{12, {7, 1, 12}}, {13, {7, 1, 13}}, {14, {7, 1, 14}}};
    const std::string analysisTemplate =
        "Content-Type: multipart/related; boundary=\"b1\"\n\n--b1\n"
        "Content-Type: application/x-corvane-itclient-property\nSubject: P\nX-Property-ID: 3\n\n"
        "true\n--b1--\n";
    struct Case {
        const char* name;
        std::vector<Field> fields;
        std::set<PropertyKey> keys;
    };
    // In the first case 12 is found, 99 is not in the index and 13 has no tab after it, which
    // leaves one key. In the second, the template's property 3 gets the object's own site and id,
    // {7, 42, 3}, and the id set is not read. In the third, the kind is not analysis, so the id
    // set is ignored.
    const std::vector<Case> cases = {
        {"id set read up to its last tab",
         {{"Mendule Type", 0, "analysis"}, {"PropertyIDSet", 0, "12\t99\t13"}},
         {{7, 1, 12}}},
        {"template wins over the id set",
         {{"Mendule Type", 0, "Analysis"},
          {"PropertyIDSet", 0, "12\t"},
          {"content-id", 1, "A"},
          {"ActionType", 1, "application/x-corvane-analysis-template"},
          {"ActionScript", 1, analysisTemplate}},
         {{7, 42, 3}}},
        {"not an analysis", {{"PropertyIDSet", 0, "12\t"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(c.fields, index).PropertyKeys, c.keys);
    }
}

TEST_F(BuildContentObjectTest, MalformedFieldsRaiseTheirReadersErrors) {
    using Check = std::function<void(const std::function<void()>&)>;
    struct Case {
        const char* name;
        std::vector<Field> fields;
        Check expect;
    };
    // The exception type must be known when EXPECT_THROW is compiled, so each case carries its own
    // check and is handed the build to run. 99999999999 is a proper numeral but exceeds the 32-bit
    // limit of 4294967295, hence a different error from "many".
    const std::vector<Case> cases = {
        {"unknown kind",
         {{"Mendule Type", 0, "Gadget"}},
         [](auto run) { EXPECT_THROW(run(), UnknownMenduleType); }},
        {"bad modification time",
         {{"MIME_x-mendule-modification-time", 0, "soon"}},
         [](auto run) { EXPECT_THROW(run(), ParsingFailure); }},
        {"bad property count",
         {{"AnalysisMaxPropertyID", 0, "many"}},
         [](auto run) { EXPECT_THROW(run(), NotANumeral); }},
        {"huge property count",
         {{"AnalysisMaxPropertyID", 0, "99999999999"}},
         [](auto run) { EXPECT_THROW(run(), NumeralTooLarge); }},
        {"settings of the wrong shape",
         {{"ActionSettings", 1, "<Other/>"}},
         [](auto run) { EXPECT_THROW(run(), UnparsableActionSettings); }},
        {"broken settings XML",
         {{"BaselineSettings", 0, "<ActionSettings><Settings>"}},
         [](auto run) { EXPECT_ANY_THROW(run()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.expect([&] { (void)Build(c.fields); });
    }

    ParsedMendule mendule;
    // Called directly, because Build would add the targeting field whose absence is tested here.
    EXPECT_THROW(BuildContentObject(DatabaseObject{}, {}, mendule), MissingTargetingInformation);
}

}  // namespace
