/*
 * Checks the three text scans against regular expressions that state the same readings, over many
 * texts joined from small tokens. Each test picks tokens that can form whole, cut-off and nested
 * marks, runs the scan and the expression on the same text, and requires equal results. The
 * expression helpers report a search that threw as nullopt, so an engine failure is not mistaken
 * for a plain miss. The two body tests also count real matches, since agreement on misses alone
 * would prove little. A last test fixes a few bodies with results written out by hand.
 */
#include "model/conversion/body_texts.h"

#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <optional>
#include <string>
#include <vector>

#include "testing/token_texts.h"

namespace {

using namespace std::string_view_literals;

// The readings as they were made with regular expressions, to hold the scans to;
// nullopt when the engine gave up.
constexpr std::string_view kIncludeExpression = "<!--#include file=\"[^\"]*\"-->";

// A miss and an empty message both give the empty string, as ExtractBodyMessage does; nullopt is
// kept for a search that threw.
std::optional<std::string> MessageByExpression(std::string_view body) {
    const std::string include(kIncludeExpression);
    // Built once, and outside the try block, so a faulty pattern throws out of the helper and is
    // not read as the engine giving up.
    static const boost::regex expression(include + ".*?" + include + "(.*?)" + include);
    boost::cmatch match;
    try {
        // The pointer range covers the whole view, so zero bytes inside the body are searched too
        // and no terminator is needed.
        if (!boost::regex_search(body.data(), body.data() + body.size(), match, expression)) {
            return std::string();
        }
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    return match.str(1);
}

boost::regex DescriptionExpression(std::string_view contentID) {
    std::string escaped;
    for (char c : contentID) {
        // Characters with a meaning in an expression get a backslash, so the id "a+b*" becomes
        // "a\+b\*" and matches only itself. The closing "]" and "}" are left as they are, which
        // the id "a]b}c" below puts to the test.
        if (".[{()\\*+?|^$"sv.find(c) != std::string_view::npos) escaped.push_back('\\');
        escaped.push_back(c);
    }
    const std::string link = "<A href=\"cid:" + escaped + "\">";
    const std::string include(kIncludeExpression);
    return boost::regex(link + include + "(.*?)" + link + "(.*?)</A>(.*?)" + include);
}

std::optional<ActionLinkText> DescriptionByExpression(std::string_view body,
                                                      const boost::regex& expression) {
    boost::cmatch match;
    try {
        if (!boost::regex_search(body.data(), body.data() + body.size(), match, expression)) {
            return DefaultActionLinkText();
        }
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    return ActionLinkText{match.str(1), match.str(2), match.str(3)};
}

// The match must span the whole text and the first two groups cannot hold "_", so the cuts fall at
// the first two underscores: "a_b_c_d" gives "a", "b" and "c_d".
ActionLinkText FieldByExpression(const std::string& text) {
    static const boost::regex parts("([^_]*)_([^_]*)_(.*)");
    boost::smatch match;
    if (!boost::regex_match(text, match, parts)) return DefaultActionLinkText();
    return ActionLinkText{match.str(1), match.str(2), match.str(3)};
}

// Bytes that a lazy part passes over, and ones no expression gives a meaning to.
constexpr std::string_view kPlainTokens[] = {"a", "\r\n", "\0"sv, "\xC3\xA9", "-->", "<A"};

// The result holds views, not copies, so strings passed in must outlive the returned tokens.
std::vector<std::string_view> With(std::initializer_list<std::string_view> tokens) {
    std::vector<std::string_view> all(std::begin(kPlainTokens), std::end(kPlainTokens));
    all.insert(all.end(), tokens);
    return all;
}

TEST(BodyTextsTest, MessageScanFindsWhatTheExpressionMatched) {
    // The cut-off openings and endings can join into a comment whose file name spans several
    // tokens, or leave one that never closes.
    const std::vector<std::string_view> tokens = With({
        "<!--#include file=\"a.html\"-->",
        "<!--#include file=\"\"-->",
        "<!--#include file=\"",
        "\"-->",
        "\"",
        "<!--#include file=",
    });
    std::size_t found = 0;
    for (const std::string& body : testing_support::TokenTexts(tokens, 10000, 16)) {
        const std::optional<std::string> expected = MessageByExpression(body);
        ASSERT_TRUE(expected) << "the engine gave up on: " << body;
        ASSERT_EQ(ExtractBodyMessage(body), *expected) << body;
        if (!expected->empty()) ++found;
    }
    // The texts must exercise matches, not only misses.
    EXPECT_GT(found, 100u);
}

TEST(BodyTextsTest, ActionDescriptionScanFindsWhatTheExpressionMatched) {
    // Ids that hold expression characters must still be found as written.
    const std::string_view ids[] = {"fix", "act.1(x)", "a+b*", "", "x$^|?\\y", "a]b}c"};
    for (std::string_view id : ids) {
        SCOPED_TRACE(id);
        const boost::regex expression = DescriptionExpression(id);
        const std::string link = "<A href=\"cid:" + std::string(id) + "\">";
        // The other link's id begins with the wanted id but goes on with "2", so a scan that
        // compared only the id's start would stop at the wrong link.
        const std::string otherLink = "<A href=\"cid:" + std::string(id) + "2\">";
        // A link with its comment directly behind it is the only start that counts; as one token
        // it turns up often enough to give matches.
        const std::string opening = link + "<!--#include file=\"p\"-->";
        const std::vector<std::string_view> tokens = With({
            link,
            opening,
            otherLink,
            "<A href=\"cid:",
            "</A>",
            "</a>",
            "<!--#include file=\"p\"-->",
            "<!--#include file=\"",
            "\"-->",
        });
        std::size_t found = 0;
        for (const std::string& body : testing_support::TokenTexts(tokens, 4000, 16)) {
            const std::optional<ActionLinkText> expected =
                DescriptionByExpression(body, expression);
            ASSERT_TRUE(expected) << "the engine gave up on: " << body;
            ASSERT_EQ(SplitActionDescription(body, id), *expected) << body;
            if (*expected != DefaultActionLinkText()) ++found;
        }
        // The texts must exercise matches, not only misses.
        EXPECT_GT(found, 40u);
    }
}

TEST(BodyTextsTest, DescriptionFieldSplitMatchesTheExpression) {
    const std::vector<std::string_view> tokens = With({"_", "__", "b"});
    for (const std::string& text : testing_support::TokenTexts(tokens, 5000, 10)) {
        ASSERT_EQ(SplitActionDescriptionField(text), FieldByExpression(text)) << text;
    }
}

TEST(BodyTextsTest, TypicalBodies) {
    const std::string include = "<!--#include file=\"x.html\"-->";
    const std::string link = "<A href=\"cid:Action1\">";
    struct Case {
        const char* name;
        std::string body;
        std::string message;
        ActionLinkText description;
    };
    // In the first body the third comment ends the message and the description starts at the link
    // after it. In the last, "x" follows the first link, so the match starts at the second link;
    // with only two comments the message is empty.
    const Case cases[] = {
        {"message and description",
         include + "head" + include + "The message" + include + link + include + "Click " + link +
             "here</A> to run." + include,
         "The message", ActionLinkText{"Click ", "here", " to run."}},
        {"two comments only", include + "a" + include + "b", "", DefaultActionLinkText()},
        {"a link without its comment", link + "Click " + link + "here</A>." + include, "",
         DefaultActionLinkText()},
        {"the first link without its comment, the second with it",
         link + "x" + link + include + "Click " + link + "here</A>." + include, "",
         ActionLinkText{"Click ", "here", "."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractBodyMessage(c.body), c.message);
        EXPECT_EQ(SplitActionDescription(c.body, "Action1"), c.description);
    }
}

}  // namespace
