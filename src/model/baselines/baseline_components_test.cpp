/*
 * Tests the reading of baseline component collections from XML text. One large document checks
 * both component forms, the skipping of foreign elements and the numbering across groups. A second
 * test varies only the success criteria child, and a table of faulty texts pins the exception type
 * and message of each. The fixture holds the XML session that the parser needs, so each test here
 * has to use it.
 */
#include "model/baselines/baseline_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text/url_texts.h"
#include "data/xml/validating_xml_parser.h"

namespace {

// In microseconds, the value expected for the duration PT1M.
constexpr TimeInterval kMinute = 60'000'000;

std::string Collection(const std::string& groups) {
    return "<BaselineComponentCollection>" + groups + "</BaselineComponentCollection>";
}

// Supplies the group element, so a test has to write only the components.
std::string Group(const std::string& components) {
    return "<BaselineComponentGroup Name=\"G\">" + components + "</BaselineComponentGroup>";
}

// The only component of a one-group collection.
BaselineComponent ReadOne(const std::string& component) {
    // The size checks below do not stop the function, so the elements are reached through at(),
    // which throws on an empty list instead of reading past its end.
    const std::vector<BaselineComponentGroup> groups =
        ParseBaselineComponentCollectionXML(Collection(Group(component)));
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.at(0).Components.size(), 1u);
    // Returns a copy, because the groups end with this call.
    return groups.at(0).Components.at(0);
}

// The type name and message of what reading throws, or "read"; only the type name of an
// exception that is not Ferrio's own.
std::string Outcome(const std::string& text) {
    // Turns success and failure alike into one string, so that a table row can hold either as
    // plain text.
    try {
        static_cast<void>(ParseBaselineComponentCollectionXML(text));
        return "read";
    } catch (const DebuggableException& e) {
        const std::string type = ExceptionTypeName(e);
        const std::string message(e.GetMessageText());
        // An exception without a text of its own gives its type name as the message; it is then
        // printed once, not twice.
        return message == type ? type : type + ": " + message;
    } catch (const std::exception& e) {
        return ExceptionTypeName(e);
    }
}

// GoogleTest makes a new fixture for each test, so the session opens before the test body and
// closes after the body's local values are gone.
class BaselineComponentsTest : public ::testing::Test {
private:
    XMLPlatformSession session_;
};

TEST_F(BaselineComponentsTest, FullAndSourceLinkComponentsReadWithTheirGlobalIndex) {
    // The first group holds a full component, a foreign element and a link. The component inside
    // <Unrelated> has no children and no source, so reading it would throw; the parse succeeds
    // only if it is skipped. The second group has a link without an action, a component whose only
    // child is unknown, and one with half a source. The last group is empty.
    const std::vector<BaselineComponentGroup> groups = ParseBaselineComponentCollectionXML(
        Collection("<BaselineComponentGroup Name=\"First\">"
                   "<BaselineComponent IncludeInRelevance=\"true\" Name=\"Full\" "
                   "SourceID=\"12\" SourceSiteURL=\"http://site.example/a\" ActionName=\"Act1\">"
                   "<Relevance>old</Relevance><Relevance>exists file \"a\"</Relevance>"
                   "<Delay>PT1M</Delay>"
                   "<ActionScript MIMEType=\"application/x-sh\">echo 1</ActionScript>"
                   "<SuccessCriteria Option=\"CustomRelevance\">done</SuccessCriteria>"
                   "<SuccessCriteria Option=\"OriginalRelevance\"/>"
                   "</BaselineComponent>"
                   "<Other/>"
                   "<BaselineComponent IncludeInRelevance=\"false\" SourceID=\"-7\" "
                   "SourceSiteURL=\"http://site.example/b\" ActionName=\"Act2\"/>"
                   "</BaselineComponentGroup>"
                   "<Unrelated><BaselineComponent IncludeInRelevance=\"true\"/></Unrelated>"
                   "<BaselineComponentGroup>"
                   "<BaselineComponent IncludeInRelevance=\"true\" SourceID=\"+3\" "
                   "SourceSiteURL=\"http://site.example/c\"/>"
                   "<BaselineComponent IncludeInRelevance=\"True\" Name=\"Two\"><X/>"
                   "</BaselineComponent>"
                   "<BaselineComponent IncludeInRelevance=\"1\" Name=\"Three\" SourceID=\"5\" "
                   "ActionName=\"Act3\"><Relevance/></BaselineComponent>"
                   "</BaselineComponentGroup>"
                   "<BaselineComponentGroup Name=\"Empty\"/>"));
    // The tests below index into these lists, so a wrong size has to end the test here.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Name, "First");
    // A group without a name reads as the empty string, not as an error.
    EXPECT_EQ(groups[1].Name, "");
    EXPECT_EQ(groups[2].Name, "Empty");
    // An empty group is kept, not dropped.
    EXPECT_TRUE(groups[2].Components.empty());
    ASSERT_EQ(groups[0].Components.size(), 2u);
    ASSERT_EQ(groups[1].Components.size(), 3u);

    const BaselineComponent& full = groups[0].Components[0];
    EXPECT_EQ(full.Index, 0);
    EXPECT_FALSE(full.FromSourceLink);
    EXPECT_TRUE(full.IncludeInRelevance);
    EXPECT_EQ(full.Name, "Full");
    // The first Relevance child says "old"; the second replaces it.
    EXPECT_EQ(full.Relevance, "exists file \"a\"");
    EXPECT_EQ(full.Delay, kMinute);
    EXPECT_EQ(full.SourceSiteURL, "http://site.example/a");
    EXPECT_EQ(full.SourceID, 12);
    // In the full form the action name is stored in the action, so this one stays null.
    EXPECT_FALSE(full.SourceActionName);
    ASSERT_TRUE(full.Action);
    EXPECT_EQ(full.Action->Name, "Act1");
    EXPECT_EQ(full.Action->Script, (ActionScript{"application/x-sh", "echo 1"}));
    // Only the first success criteria child counts.
    EXPECT_EQ(full.Action->Criteria,
              (SuccessCriteria{SuccessCriteriaOption::CustomRelevance, "done", false}));

    const BaselineComponent& link = groups[0].Components[1];
    // The <Other/> element between the two components took no number.
    EXPECT_EQ(link.Index, 1);
    EXPECT_TRUE(link.FromSourceLink);
    EXPECT_FALSE(link.IncludeInRelevance);
    EXPECT_EQ(link.SourceID, -7);
    EXPECT_EQ(link.SourceSiteURL, "http://site.example/b");
    // The same attribute as in the full form, but for a link it names an action of the source and
    // creates none here.
    EXPECT_EQ(link.SourceActionName, "Act2");
    EXPECT_FALSE(link.Action);
    EXPECT_EQ(link.Name, "");
    EXPECT_FALSE(link.Delay);

    const BaselineComponent& bareLink = groups[1].Components[0];
    // The count goes on from the first group, which used 0 and 1.
    EXPECT_EQ(bareLink.Index, 2);
    EXPECT_TRUE(bareLink.FromSourceLink);
    EXPECT_TRUE(bareLink.IncludeInRelevance);
    // Written "+3": an explicit plus sign is accepted.
    EXPECT_EQ(bareLink.SourceID, 3);
    EXPECT_FALSE(bareLink.SourceActionName);

    const BaselineComponent& otherChild = groups[1].Components[1];
    EXPECT_EQ(otherChild.Index, 3);
    // The unknown child <X/> is enough to make this a full component, which is also why it may
    // have a name and no source.
    EXPECT_FALSE(otherChild.FromSourceLink);
    // Written "True", which is not the exact "true".
    EXPECT_FALSE(otherChild.IncludeInRelevance);
    EXPECT_EQ(otherChild.Name, "Two");
    EXPECT_EQ(otherChild.Relevance, "");
    EXPECT_FALSE(otherChild.Action);

    const BaselineComponent& halfLink = groups[1].Components[2];
    EXPECT_EQ(halfLink.Index, 4);
    // Written "1", which does not count as true either.
    EXPECT_FALSE(halfLink.IncludeInRelevance);
    // SourceID="5" is given without a URL, so neither half is kept.
    EXPECT_FALSE(halfLink.SourceID);
    EXPECT_FALSE(halfLink.SourceSiteURL);
    ASSERT_TRUE(halfLink.Action);
    // No ActionScript child was given, so the default type stays, with no text.
    EXPECT_EQ(halfLink.Action->Script, (ActionScript{"application/x-Mendule-Windows-Shell", ""}));
    EXPECT_FALSE(halfLink.Action->Criteria);
}

TEST_F(BaselineComponentsTest, SuccessCriteriaChildStartsFromTheActionDefault) {
    struct Case {
        const char* child;
        SuccessCriteria criteria;
    };
    // Without an Option attribute the default stays and the element's text is ignored.
    // OriginalRelevance gives the subscription default whatever the text. Only the CustomRelevance
    // row keeps its text, with &lt; already decoded by the parser.
    const Case cases[] = {
        {"<SuccessCriteria/>", SuccessCriteria::ActionDefault()},
        {"<SuccessCriteria>ignored</SuccessCriteria>", SuccessCriteria::ActionDefault()},
        {"<SuccessCriteria Option=\"OriginalRelevance\">x</SuccessCriteria>",
         SuccessCriteria::SubscriptionDefault()},
        {"<SuccessCriteria Option=\"CustomRelevance\">a &lt; b</SuccessCriteria>",
         {SuccessCriteriaOption::CustomRelevance, "a < b", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        // The action name is needed for the criteria to be read at all, and the criteria child
        // itself selects the full form.
        const BaselineComponent component =
            ReadOne(std::string("<BaselineComponent IncludeInRelevance=\"true\" Name=\"N\" "
                                "ActionName=\"A\">") +
                    c.child + "</BaselineComponent>");
        // Guards the access through Action below; a failure ends the whole test, not just this
        // row.
        ASSERT_TRUE(component.Action);
        EXPECT_EQ(component.Action->Criteria, c.criteria);
    }
}

TEST_F(BaselineComponentsTest, RefusedCollectionsNameTheirFault) {
    struct Case {
        std::string text;
        std::string outcome;
    };
    // Has the URL but no SourceID, so each row can add a good one, add a bad one or leave it out.
    const std::string sourceLink = "IncludeInRelevance=\"true\" SourceSiteURL=\"http://s/\"";
    const std::string nameMessage =
        "class BaselineComponent::CreationFromSourceLinkOnlyError: A baseline component cannot "
        "have its name specified if its other contents are not specified.";
    const std::string linkMessage =
        "class BaselineComponent::CreationFromSourceLinkOnlyError: A baseline component cannot be "
        "filled in from source because the provided source link is invalid. (The gather URL of "
        "the site of the source, and/or the id of the source, are missing.";
    // The value is quoted as written, so a leading blank shows up in the message.
    const auto badSourceID = [](const std::string& value) {
        return "class InvalidBaselineComponentCollectionXML: Invalid number \"" + value +
               "\" in attribute \"SourceID\" of element \"BaselineComponent\"";
    };
    // The unclosed root is 29 characters long, so the parser reports the end of input at character
    // 30. IncludeInRelevance is left out once in each form, as both require it. Among the source
    // IDs, 2147483648 is one too large, while -2147483648 is the smallest value allowed and must
    // read. A blank before the number or a letter after it is refused, and the full form checks a
    // complete source pair in the same way.
    const Case cases[] = {
        {"<BaselineComponentGroup/>", "class InvalidBaselineComponentCollectionXML"},
        {"<BaselineComponentCollection>",
         "class ExceptionPL: XML parsing error: input ended before all started tags were ended; "
         "last tag started is 'BaselineComponentCollection' Line 1, Character 30"},
        {Collection(Group("<BaselineComponent Name=\"N\"><Relevance/></BaselineComponent>")),
         "class MissingRequiredAttribute: Missing attribute \"IncludeInRelevance\" in element "
         "\"BaselineComponent\""},
        {Collection(Group("<BaselineComponent SourceID=\"1\" SourceSiteURL=\"http://s/\"/>")),
         "class MissingRequiredAttribute: Missing attribute \"IncludeInRelevance\" in element "
         "\"BaselineComponent\""},
        {Collection(Group("<BaselineComponent IncludeInRelevance=\"true\"><Relevance/>"
                          "</BaselineComponent>")),
         "class MissingRequiredAttribute: Missing attribute \"Name\" in element "
         "\"BaselineComponent\""},
        {Collection(Group("<BaselineComponent " + sourceLink + " SourceID=\"1\" Name=\"N\"/>")),
         nameMessage},
        {Collection(Group("<BaselineComponent " + sourceLink + "/>")), linkMessage},
        {Collection(Group("<BaselineComponent IncludeInRelevance=\"true\" SourceID=\"1\"/>")),
         linkMessage},
        {Collection(Group("<BaselineComponent " + sourceLink + " SourceID=\"x\"/>")),
         badSourceID("x")},
        {Collection(Group("<BaselineComponent " + sourceLink + " SourceID=\" 1\"/>")),
         badSourceID(" 1")},
        {Collection(Group("<BaselineComponent " + sourceLink + " SourceID=\"2147483648\"/>")),
         badSourceID("2147483648")},
        {Collection(Group("<BaselineComponent " + sourceLink + " SourceID=\"1x\"/>")),
         badSourceID("1x")},
        {Collection(Group("<BaselineComponent IncludeInRelevance=\"true\" Name=\"N\" "
                          "SourceID=\"x\" SourceSiteURL=\"http://s/\"><Relevance/>"
                          "</BaselineComponent>")),
         badSourceID("x")},
        {Collection(Group("<BaselineComponent " + sourceLink + " SourceID=\"-2147483648\"/>")),
         "read"},
        {Collection(Group("<BaselineComponent IncludeInRelevance=\"true\" SourceID=\"1\" "
                          "SourceSiteURL=\"http://s\xC3\xA9/\"/>")),
         "class URLNonAscii"},
        {Collection(Group("<BaselineComponent IncludeInRelevance=\"true\" Name=\"N\">"
                          "<Delay>one minute</Delay></BaselineComponent>")),
         "class ExceptionPL: Could not convert XMLDuration to TimeInterval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the whole string also catches a fault reported with the right type but for the
        // wrong attribute or element.
        EXPECT_EQ(Outcome(c.text), c.outcome);
    }
}

}  // namespace
