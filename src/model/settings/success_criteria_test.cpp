/*
 * Covers the XML form of success criteria: the defaults, exact written documents that read back
 * equal, the reader's rules for odd input, and the content ID. Results are compared as short
 * strings made by Describe, and in the table of reading rules an error's message stands in the
 * same column as a result. All tests share a fixture that holds the XML platform session.
 */
#include "model/settings/success_criteria.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/xml/validating_xml_parser.h"
#include "foundation/base/debuggable_exception.h"
#include "testing/result_or_message.h"

namespace {

const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Folds the three fields into one string, so one comparison covers the whole value: the custom
// option with text r and no lock gives 2|r|open.
std::string Describe(const SuccessCriteria& criteria) {
    return std::to_string(static_cast<int>(criteria.Option)) + "|" + criteria.CustomRelevance +
           "|" + (criteria.Locked ? "locked" : "open");
}

using testing_support::ResultOrMessage;

// GoogleTest builds a new fixture object for each test, so the session spans the whole test body,
// as the XML functions require of the calling thread.
class SuccessCriteriaTest : public ::testing::Test {
    XMLPlatformSession session_;
};

TEST_F(SuccessCriteriaTest, DefaultsDifferInTheirOption) {
    EXPECT_EQ(Describe(SuccessCriteria::ActionDefault()), "1||open");
    EXPECT_EQ(Describe(SuccessCriteria::SubscriptionDefault()), "0||open");
}

TEST_F(SuccessCriteriaTest, WritesTheDocumentAndReadsItBackEqual) {
    struct Case {
        const char* name;
        std::string document;
        SuccessCriteria criteria;
    };
    // The last two cases show both ways of writing custom text: markup characters lead to a CDATA
    // section, while ]]> leads to escaping. Locked and unlocked values both appear, because the
    // lock element is left out when false.
    const Case cases[] = {
        {"original relevance",
         kDeclaration + "\n<ActionSuccessCriteria>\n\t<SuccessCriteria "
                        "Option=\"OriginalRelevance\"></SuccessCriteria>\n</ActionSuccessCriteria>",
         {SuccessCriteriaOption::OriginalRelevance, "", false}},
        {"run to completion, locked",
         kDeclaration +
             "\n<ActionSuccessCriteria>\n\t<SuccessCriteria "
             "Option=\"RunToCompletion\"></SuccessCriteria>\n\t<SuccessCriteriaLocked>true"
             "</SuccessCriteriaLocked>\n</ActionSuccessCriteria>",
         {SuccessCriteriaOption::RunToCompletion, "", true}},
        {"custom relevance with markup as CDATA",
         kDeclaration + "\n<ActionSuccessCriteria>\n\t<SuccessCriteria "
                        "Option=\"CustomRelevance\"><![CDATA[x < 3 & \"y\"]]></SuccessCriteria>\n"
                        "</ActionSuccessCriteria>",
         {SuccessCriteriaOption::CustomRelevance, "x < 3 & \"y\"", false}},
        {"custom relevance holding ]]> escaped",
         kDeclaration +
             "\n<ActionSuccessCriteria>\n\t<SuccessCriteria "
             "Option=\"CustomRelevance\">a]]&gt;b</SuccessCriteria>\n\t<SuccessCriteriaLocked>true"
             "</SuccessCriteriaLocked>\n</ActionSuccessCriteria>",
         {SuccessCriteriaOption::CustomRelevance, "a]]>b", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = SuccessCriteriaToXML(c.criteria);
        // An exact comparison, so the tabs, the line breaks and the absence of a final one are
        // part of the expected form.
        EXPECT_EQ(written, c.document);
        // Reads the text just written rather than the literal, closing the round trip.
        EXPECT_EQ(Describe(ReadSuccessCriteriaXML(written)), Describe(c.criteria));
    }
}

TEST_F(SuccessCriteriaTest, ReadsOptionsTextsAndLockByTheirRules) {
    struct Case {
        const char* name;
        const char* text;
        const char* outcome;
    };
    // Absent and unrecognised are different things here: no Option attribute keeps the default 1,
    // while an empty or unknown one gives 0. For the lock, FALSE counts as true and only 0 is
    // shown as false. The last two cases fail at different stages: a wrong root parses and is then
    // refused by ReadDocument, while the unclosed root fails in the parser. Its 23 characters put
    // the reported end of input at character 24.
    const Case cases[] = {
        {"no children: the action default", "<ActionSuccessCriteria/>", "1||open"},
        {"no option attribute keeps the option",
         "<ActionSuccessCriteria><SuccessCriteria>r</SuccessCriteria></ActionSuccessCriteria>",
         "1||open"},
        {"empty option",
         R"(<ActionSuccessCriteria><SuccessCriteria Option=""/></ActionSuccessCriteria>)",
         "0||open"},
        {"unknown option",
         R"(<ActionSuccessCriteria><SuccessCriteria Option="customRelevance">r</SuccessCriteria></ActionSuccessCriteria>)",
         "0||open"},
        {"text of run to completion dropped",
         R"(<ActionSuccessCriteria><SuccessCriteria Option="RunToCompletion">r</SuccessCriteria></ActionSuccessCriteria>)",
         "1||open"},
        {"later element wins",
         R"(<ActionSuccessCriteria><SuccessCriteria Option="CustomRelevance">a</SuccessCriteria>)"
         R"(<SuccessCriteria>b</SuccessCriteria></ActionSuccessCriteria>)",
         "2|b|open"},
        {"lock FALSE is true",
         "<ActionSuccessCriteria><SuccessCriteriaLocked>FALSE</SuccessCriteriaLocked>"
         "</ActionSuccessCriteria>",
         "1||locked"},
        {"lock 0 is false",
         "<ActionSuccessCriteria><SuccessCriteriaLocked>0</SuccessCriteriaLocked>"
         "</ActionSuccessCriteria>",
         "1||open"},
        {"wrong root", "<SuccessCriteria Option=\"CustomRelevance\">r</SuccessCriteria>",
         "Error parsing action success criteria."},
        {"not XML", "<ActionSuccessCriteria>",
         "XML parsing error: input ended before all started tags were ended; last tag started "
         "is 'ActionSuccessCriteria' Line 1, Character 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The read runs inside the lambda so that ResultOrMessage can turn an exception into text
        // for the outcome column.
        EXPECT_EQ(ResultOrMessage([&] { return Describe(ReadSuccessCriteriaXML(c.text)); }),
                  c.outcome);
    }
}

TEST_F(SuccessCriteriaTest, ContentFormCarriesTheRootsContentID) {
    const ContentSuccessCriteria with = ReadContentSuccessCriteriaXML(
        R"(<ActionSuccessCriteria ContentID="Mendule-17"><SuccessCriteria Option="CustomRelevance">r</SuccessCriteria></ActionSuccessCriteria>)");
    EXPECT_EQ(with.ContentID, "Mendule-17");
    EXPECT_EQ(Describe(with.Criteria), "2|r|open");
    // A missing attribute must give an empty ID, not an error, and the bare root is still a valid
    // document.
    EXPECT_EQ(ReadContentSuccessCriteriaXML("<ActionSuccessCriteria/>").ContentID, "");
}

}  // namespace
