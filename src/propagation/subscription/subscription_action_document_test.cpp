/*
 * Checks both steps of making an unsigned subscription action with fixed sample fields. The first
 * test compares the content object member by member and its field list as a whole; the second
 * writes the object as a document and looks for single lines in it. Fixed instants take the place
 * of the clock, so the results do not depend on when the tests run.
 */
#include "propagation/subscription/subscription_action_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/xml/validating_xml_parser.h"
#include "foundation/charset/process_encodings.h"
#include "model/settings/success_criteria.h"

namespace {

// 2023-11-14 22:13:20 UTC, a Tuesday.
constexpr TimeInterval kIssueInstant = 1'700'000'000'000'000;
// One minute after the issue time, in microseconds, so that the action is read at another time
// than it was issued.
constexpr TimeInterval kLaterInstant = kIssueInstant + 60'000'000;

const std::string kRelevance = "exists site \"http://a/\"";
// Uses bare LF line ends on purpose: the document test expects its lines to come out ended by CR
// LF.
const std::string kScript = "continue if {true}\nsubscribe \"A.emdm\"\n";

// The result holds views, so relevance and script refer to the constants above, which outlive each
// test; a temporary string here would leave them dangling.
SubscriptionActionFields Fields() {
    return {ActionID{0x7F345678U}, "Subscribe to Site http://a/", kRelevance, kScript,
            "http://server:52311/cgi-bin/actionsite"};
}

// Every line must be ended: "a" and "b", each followed by CR LF, leave begin at 6, the size of the
// text. A remainder fails the test but is not returned.
std::vector<std::string> SplitCRLF(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        lines.push_back(text.substr(begin, end - begin));
    }
    EXPECT_EQ(begin, text.size()) << "text after the last CR LF";
    return lines;
}

class SubscriptionActionDocumentTest : public ::testing::Test {
protected:
    XMLPlatformSession session_;
};

// Field order counts here, since the two lists are compared element by element. The second
// argument of MakeObjectField is the field's number: 0 for those stored by SetField, 1 for those
// stored by AddField.
TEST_F(SubscriptionActionDocumentTest, ObjectIsAnActionOfTheMasterSiteWithItsFieldsInOrder) {
    const DatabaseObject object =
        MakeSubscriptionActionObject(Fields(), DateTime(kIssueInstant, ZoneOffset{}));
    EXPECT_EQ(object.SiteID, 0);
    EXPECT_EQ(object.Sitename, "ActionSite");
    EXPECT_EQ(object.ID, 0x7F345678);
    EXPECT_FALSE(object.IsMendule);
    EXPECT_EQ(object.ContentType, 7);
    EXPECT_EQ(object.ParentID, 0);
    // The issue time must come back to the exact microsecond after its conversion to DateTime.
    EXPECT_EQ(object.CreationTime, kIssueInstant);
    EXPECT_EQ(object.Username, "");
    EXPECT_EQ(object.Name, "Subscribe to Site http://a/");
    const std::vector<ObjectField> expected = {
        MakeObjectField("Name", 0, "Subscribe to Site http://a/"),
        MakeObjectField("TimeIssued", 0, "Tue, 14 Nov 2023 22:13:20 +0000"),
        MakeObjectField("IsSubscriptionAction", 0, "Yes"),
        MakeObjectField("Relevance", 1, kRelevance),
        MakeObjectField("EmbeddedAction", 1, kScript),
        MakeObjectField("____EmbeddedActionType", 1, "application/x-Mendule-Windows-Shell"),
        MakeObjectField("SuccessCriteria", 1,
                        SuccessCriteriaToXML(SuccessCriteria::SubscriptionDefault())),
        MakeObjectField("SourceSiteName", 0, "ActionSite"),
        MakeObjectField("SourceSiteURL", 0, "http://server:52311/cgi-bin/actionsite"),
        MakeObjectField("RetryCount", 0, "999"),
        MakeObjectField("RetryDelay", 0, "1 hour"),
        MakeObjectField("TryCount", 0, "0"),
        MakeObjectField("ActiveUserRelevance", 0, "true"),
    };
    EXPECT_EQ(object.Fields, expected);
}

TEST_F(SubscriptionActionDocumentTest, DocumentIsTheUnreportedActionInTheDeploymentEncoding) {
    const DatabaseObject object =
        MakeSubscriptionActionObject(Fields(), DateTime(kIssueInstant, ZoneOffset{}));
    const NamedText document = WriteSubscriptionActionDocument(object, kLaterInstant);
    EXPECT_EQ(document.Encoding().Name(), GetDeploymentEncoding().Name());
    // SplitCRLF also checks that the document ends in CR LF. The script was one text with two LF
    // line ends, and its commands are now looked for as two separate lines.
    const std::vector<std::string> lines = SplitCRLF(std::string(document.view()));
    for (const std::string line : {
             "Subject: Subscribe to Site http://a/",
             "X-Action-Suppress-Reporting: 1",
             "X-Mendule-ID: 2134136440",
             "continue if {true}",
             "subscribe \"A.emdm\"",
         }) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    }
}

}  // namespace
