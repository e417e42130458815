/*
 * Checks the composed expressions as exact strings, including spaces and parentheses. The
 * two-operand and the list functions are run from tables whose rows name the function to call, so
 * AND and OR go through the same loop. Together the tables show a difference that callers must
 * know: two-operand forms drop neutral operands, while lists keep each element as it is. The
 * remaining tests call the wrapper functions directly.
 */
#include "language/relevance/relevance_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Composer = RelevanceText (*)(std::string_view, std::string_view);

struct TwoOperandCase {
    const char* name;
    // A plain function pointer, which works because AndRelevance and OrRelevance have the same
    // signature.
    Composer composer;
    std::string_view a;
    std::string_view b;
    std::string_view expected;
};

TEST(RelevanceCompositionTest, ConjunctionAndDisjunctionDropOnlyTheirNeutralOperands) {
    // Only the neutral constant drops out: "true" under AND and "false" under OR. The opposite
    // constant would settle the result, yet it is joined like any other text, as in "(false) AND
    // (x)". The bytes "\xc2\xa0" are a no-break space in UTF-8, which trimming leaves alone, so
    // the "true" behind them is no constant. The operand "{a}" shows that inserted text is not
    // read as a placeholder.
    const TwoOperandCase cases[] = {
        {"and: empty first gives second", AndRelevance, "", "x", "x"},
        {"and: padded True first gives second", AndRelevance, " True ", "x", "x"},
        {"and: true and empty gives empty", AndRelevance, "true", "", ""},
        {"and: true first keeps second untrimmed", AndRelevance, "TRUE", " x ", " x "},
        {"and: blank second gives first", AndRelevance, "a", " ", "a"},
        {"and: TRUE second gives first", AndRelevance, "a", "TRUE", "a"},
        {"and: true second keeps first untrimmed", AndRelevance, "a ", "true", "a "},
        {"and: both joined trimmed", AndRelevance, " a ", " b ", "(a) AND (b)"},
        {"and: false is not simplified", AndRelevance, "false", "x", "(false) AND (x)"},
        {"and: truex is no constant", AndRelevance, "truex", "x", "(truex) AND (x)"},
        {"and: trim stops at a high byte", AndRelevance, "\xc2\xa0true", "x",
         "(\xc2\xa0true) AND (x)"},
        {"and: braces pass unformatted", AndRelevance, "{a}", "b", "({a}) AND (b)"},
        {"and: line breaks and tabs trimmed", AndRelevance, "\r\n\ta\t", "b", "(a) AND (b)"},
        {"or: FALSE first gives second", OrRelevance, "FALSE", "x", "x"},
        {"or: false second gives first", OrRelevance, "x", "false", "x"},
        {"or: empty first gives second", OrRelevance, "", " y", " y"},
        {"or: true is not simplified", OrRelevance, "true", "x", "(true) OR (x)"},
        {"or: both joined trimmed", OrRelevance, " a", "b\n", "(a) OR (b)"},
    };
    for (const TwoOperandCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.composer(row.a, row.b).view(), row.expected);
    }
}

using ListComposer = RelevanceText (*)(const std::vector<RelevanceText>&);

struct ListCase {
    const char* name;
    ListComposer composer;
    // Held as views so that rows can be written as literals; the loop turns them into
    // RelevanceText.
    std::vector<std::string_view> elements;
    std::string_view expected;
};

TEST(RelevanceCompositionTest, ListsAreJoinedUntrimmedAndUntested) {
    // The empty element in "(a) AND () AND (b)" and the padded " y " show that joining neither
    // drops nor trims. A single element comes back without parentheses.
    const ListCase cases[] = {
        {"and: none is false", AndAllRelevance, {}, "false"},
        {"or: none is false", OrAllRelevance, {}, "false"},
        {"and: single true kept", AndAllRelevance, {"true"}, "true"},
        {"or: single element untrimmed", OrAllRelevance, {" x "}, " x "},
        {"and: empty element kept", AndAllRelevance, {"a", "", "b"}, "(a) AND () AND (b)"},
        {"or: constants and padding kept", OrAllRelevance, {"false", " y "}, "(false) OR ( y )"},
    };
    for (const ListCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<RelevanceText> elements;
        for (std::string_view element : row.elements) elements.emplace_back(element);
        EXPECT_EQ(row.composer(elements).view(), row.expected);
    }
}

TEST(RelevanceCompositionTest, WrappersInsertTheirArgumentsAsGiven) {
    EXPECT_EQ(NotRelevance(" a ").view(), "not ( a )");
    // The braces in "{t}" must survive, and the space in " e" stays inside the parentheses.
    EXPECT_EQ(IfThenElseRelevance("c", "{t}", " e").view(), "if (c) then ({t}) else ( e)");
    EXPECT_EQ(AsStringRelevance("").view(), "() as string");
}

TEST(RelevanceCompositionTest, ExistsTrueWhoseIsEmptyForBlankTextAndTrimsOtherwise) {
    // Spaces and line breaks alone count as blank, so the result is the empty text and not a
    // template around nothing.
    EXPECT_EQ(ExistsTrueWhoseRelevance(" \r\n ").view(), "");
    EXPECT_EQ(ExistsTrueWhoseRelevance("").view(), "");
    EXPECT_EQ(ExistsTrueWhoseRelevance(" a ").view(),
              "exists true whose (if true then (a) else false)");
}

}  // namespace
