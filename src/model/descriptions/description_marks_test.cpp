/*
 * Holds the three mark searches to the results of the Perl expressions they stand for, with
 * Boost.Regex as the reference. A table pairs each expression with an adapter that runs the
 * matching search, and both sides turn their finds into the same offset lists, so one equality
 * check covers positions, lengths and order. Two tests compare the sides, first over many texts
 * put together from tokens, then over written cases. The last test calls the searches alone, on
 * megabytes of sections that never close, and limits the processor time.
 */
#include "model/descriptions/description_marks.h"

#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "testing/thread_processor_time.h"
#include "testing/token_texts.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// What a search found, as offsets into the text: the whole match, then each group.
using Offsets = std::vector<std::size_t>;

// Each group must be a view into text itself: its offset is a pointer difference, which has no
// meaning for a copy of the same characters. In the text "xabc" with the whole match 0 to 4, the
// group "bc" gives {0, 4, 2, 2}.
Offsets OffsetsOf(std::string_view text, std::size_t start, std::size_t end,
                  std::initializer_list<std::string_view> groups) {
    // The braces make a list of two elements; parentheses would make start copies of end.
    Offsets offsets{start, end};
    for (std::string_view group : groups) {
        offsets.push_back(static_cast<std::size_t>(group.data() - text.data()));
        offsets.push_back(group.size());
    }
    return offsets;
}

// Every match of the expression in turn, each search from the end of the last, as the
// readers used it; nullopt when the engine gave up on one.
std::optional<std::vector<Offsets>> ExpressionMatches(const boost::regex& expression,
                                                      std::string_view text, bool all) {
    std::vector<Offsets> matches;
    const char* begin = text.data();
    const char* end = begin + text.size();
    boost::cmatch match;
    std::size_t from = 0;
    try {
        // The search starts at from but is told where the text begins, so the engine knows that
        // characters come before its starting point. Offsets are taken from begin as well, so they
        // count from the start of the text in later rounds too.
        while (boost::regex_search(begin + from, end, match, expression, boost::match_default,
                                   begin)) {
            Offsets offsets{static_cast<std::size_t>(match[0].first - begin),
                            static_cast<std::size_t>(match[0].second - begin)};
            // Group 0 is stored as start and end, the others as start and length, which is the
            // layout of OffsetsOf. No group is optional in the expressions used here, so each has
            // taken part in a match.
            for (std::size_t group = 1; group < match.size(); ++group) {
                offsets.push_back(static_cast<std::size_t>(match[group].first - begin));
                offsets.push_back(static_cast<std::size_t>(match[group].length()));
            }
            matches.push_back(offsets);
            // A match contains at least its literal marks and is never empty, so each round moves
            // forward and the loop ends.
            from = offsets[1];
            // FindMarkedMessage reports one message at most, so its expression must stop after the
            // first match as well.
            if (!all) break;
        }
    } catch (const std::runtime_error&) {
        // Matches found before the engine gave up are dropped, so that a partial list cannot pass
        // for a full answer.
        return std::nullopt;
    }
    return matches;
}

// The search returns the inner text alone, so the whole match is worked out from the lengths of
// the marks, 31 and 29 bytes. With one character before the start mark and the message "m", the
// message is at 32 and the match runs from 1 to 62.
std::vector<Offsets> MessageMatches(std::string_view text) {
    const std::optional<std::string_view> message = FindMarkedMessage(text);
    if (!message) return {};
    // The whole match runs from one mark's length before the message to one after it.
    const std::size_t start = static_cast<std::size_t>(message->data() - text.data()) -
                              "<!-- StartCVNMenduleMessage -->"sv.size();
    const std::size_t end = static_cast<std::size_t>(message->data() - text.data()) +
                            message->size() + "<!-- EndCVNMenduleMessage -->"sv.size();
    return {OffsetsOf(text, start, end, {*message})};
}

// The start is derived from the prelink text, which follows its mark directly, while the end is
// the End the search reports, so a wrong End shows up here. The groups must be listed in the order
// in which the expression captures them.
std::vector<Offsets> LinkMatches(std::string_view text) {
    std::vector<Offsets> matches;
    for (std::optional<MarkedLinkMatch> match = FindMarkedLink(text, 0); match;
         match = FindMarkedLink(text, match->End)) {
        const MenduleDescriptionLink& link = match->Link;
        const std::size_t start = static_cast<std::size_t>(link.BeforeLink.data() - text.data()) -
                                  "<!-- StartCVNMendulePrelink -->"sv.size();
        matches.push_back(OffsetsOf(text, start, match->End,
                                    {link.BeforeLink, link.Target, link.LinkText, link.AfterLink}));
    }
    return matches;
}

std::vector<Offsets> IncludeMatches(std::string_view text) {
    std::vector<Offsets> matches;
    for (std::optional<IncludeCommentMatch> match = FindIncludeComment(text, 0); match;
         match = FindIncludeComment(text, match->End)) {
        matches.push_back(OffsetsOf(text, match->Start, match->End, {match->Path}));
    }
    return matches;
}

// The flag all must agree with the adapter: false where scan returns at most the first match, true
// where it goes on to the end of the text.
struct Reading {
    const char* name;
    const char* expression;
    std::vector<Offsets> (*scan)(std::string_view);
    bool all;
};

const Reading kReadings[] = {
    {"message", "<!-- StartCVNMenduleMessage -->(.*?)<!-- EndCVNMenduleMessage -->", MessageMatches,
     false},
    {"link",
     "<!-- StartCVNMendulePrelink -->(.*?)<!-- EndCVNMendulePrelink -->.*?href=\"(.*?)\".*?"
     "<!-- StartCVNMenduleLink -->(.*?)<!-- EndCVNMenduleLink -->.*?"
     "<!-- StartCVNMendulePostlink -->(.*?)<!-- EndCVNMendulePostlink -->",
     LinkMatches, true},
    {"include", "<!--#include file=\"([^\"]*)\"-->", IncludeMatches, true},
};

// Whole marks and sections, marks cut short, the bytes the marks are made of, and bytes
// that a lazy part must pass over: line breaks, NUL, a non-ASCII letter.
constexpr std::string_view kTokens[] = {
    "<!-- StartCVNMenduleMessage -->",
    "<!-- EndCVNMenduleMessage -->",
    "<!-- StartCVNMendulePrelink -->b<!-- EndCVNMendulePrelink -->",
    "<!-- StartCVNMendulePrelink -->",
    "<!-- EndCVNMendulePrelink -->",
    "href=\"t\"",
    "<!-- StartCVNMenduleLink -->l<!-- EndCVNMenduleLink -->",
    "<!-- StartCVNMenduleLink -->",
    "<!-- EndCVNMenduleLink -->",
    "<!-- StartCVNMendulePostlink -->p<!-- EndCVNMendulePostlink -->",
    "<!-- StartCVNMendulePostlink -->",
    "<!-- EndCVNMendulePostlink -->",
    "<!--#include file=\"i\"-->",
    "<!--#include file=\"",
    "\"-->",
    "<!-- StartCVNMendule",
    "href=\"",
    "\"",
    "-->",
    "a",
    "\r\n",
    "\0"sv,
    "\xC3\xA9",
};

TEST(DescriptionMarksTest, ScannersFindWhatTheExpressionsMatched) {
    const std::vector<std::string> texts = testing_support::TokenTexts(kTokens, 10000, 24);
    for (const Reading& reading : kReadings) {
        SCOPED_TRACE(reading.name);
        const boost::regex expression(reading.expression);
        std::size_t found = 0;
        for (const std::string& text : texts) {
            const std::optional<std::vector<Offsets>> expected =
                ExpressionMatches(expression, text, reading.all);
            // Without an answer from the engine there is nothing to compare with, and expected is
            // dereferenced next, so the test has to stop here.
            ASSERT_TRUE(expected) << "the engine gave up on: " << text;
            ASSERT_EQ(reading.scan(text), *expected) << text;
            found += expected->size();
        }
        // The texts must exercise matches, not only misses.
        EXPECT_GT(found, 50u);
    }
}

TEST(DescriptionMarksTest, TablesOfTypicalAndOddTexts) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string prelink = "<!-- StartCVNMendulePrelink -->b<!-- EndCVNMendulePrelink -->";
    const std::string rest =
        "<!-- StartCVNMenduleLink -->t<!-- EndCVNMenduleLink -->"
        "<!-- StartCVNMendulePostlink -->a<!-- EndCVNMendulePostlink -->";
    // The expected values come from the expressions, so the table lists texts only. A match starts
    // at the leftmost prelink that can be completed: a link without href followed by a whole one
    // is a single match with the target "y", running from the first prelink to the last postlink.
    // In the row of three includes the middle one lacks a dash and is passed over, which leaves
    // the paths "a" and "". The include inside a path yields "p", because a path cannot contain a
    // quote.
    const Case cases[] = {
        {"empty", ""},
        {"a message over lines with a NUL",
         "x<!-- StartCVNMenduleMessage -->l1\r\nl2\n\0z<!-- EndCVNMenduleMessage -->"s},
        {"a message whose end comes first",
         "<!-- EndCVNMenduleMessage --><!-- StartCVNMenduleMessage -->m"
         "<!-- EndCVNMenduleMessage --><!-- EndCVNMenduleMessage -->"},
        {"two messages: the first counts",
         "<!-- StartCVNMenduleMessage -->1<!-- EndCVNMenduleMessage -->"
         "<!-- StartCVNMenduleMessage -->2<!-- EndCVNMenduleMessage -->"},
        {"a link", prelink + " href=\"cid:x\">" + rest},
        {"an empty target", prelink + "href=\"\"" + rest},
        {"a link whose href comes after its link mark",
         prelink + "<!-- StartCVNMenduleLink -->href=\"x\"" + rest},
        {"a link without href, then a whole one", prelink + rest + prelink + "href=\"y\"" + rest},
        {"two prelinks before one link", prelink + prelink + "href=\"z\"" + rest},
        {"an unclosed postlink", prelink + "href=\"z\"" + rest.substr(0, rest.size() - 10)},
        {"includes",
         "<!--#include file=\"a\"--><!--#include file=\"b\"-><!--#include file=\"\"-->"},
        {"an include path over lines", "<!--#include file=\"a\nb\"-->"},
        {"an include cut at its quote", "<!--#include file=\"a"},
        {"an include inside a path", "<!--#include file=\"<!--#include file=\"p\"-->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text goes through all three readings, so a link text also checks that no message or
        // include is found in it.
        for (const Reading& reading : kReadings) {
            SCOPED_TRACE(reading.name);
            EXPECT_EQ(reading.scan(c.text),
                      *ExpressionMatches(boost::regex(reading.expression), c.text, reading.all));
        }
    }
}

// Unclosed link sections sent the expression's backtracking past its bound on a few
// kilobytes; a scan goes through megabytes of them at once.
TEST(DescriptionMarksTest, UnclosedSectionsCostLinearTime) {
    // Each round adds 121 bytes, about 2.4 MB in all, with many places where a match could start
    // and none where it could end. A search that ran to the end of the text again from each start
    // would take time quadratic in the rounds.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text +=
            "<!-- StartCVNMendulePrelink -->x<!-- EndCVNMendulePrelink --> href=\"a\" "
            "<!--#include file=\"<!-- StartCVNMenduleMessage -->";
    }
    const auto started = testing_support::ThreadProcessorTime();
    EXPECT_EQ(FindMarkedLink(text, 0), std::nullopt);
    EXPECT_EQ(FindMarkedMessage(text), std::nullopt);
    EXPECT_EQ(FindIncludeComment(text, 0), std::nullopt);
    EXPECT_LT(testing_support::ThreadProcessorTime() - started, std::chrono::seconds(1));
}

}  // namespace
