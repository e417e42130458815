/*
 * Runs the parser on a small grammar of sums and on nested brackets, and checks the two stack
 * containers on their own. The sum tests feed each digit's value between BeginShift and
 * CompleteShift, and the rules' actions then work on those values. Further tests cover rule order,
 * tokens after acceptance and reuse of one parser.
 */
#include "foundation/grammar/grammar_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/containers/fixed_stack.h"
#include "foundation/containers/segmented_stack.h"

namespace {

enum Symbol { kNumber, kPlus, kExpression, kSymbolCount };

class SumSemantics : public GrammarSemantics {
public:
    void Start() override { values.clear(); }
    void Add() {
        // Two values become one: the right operand is removed and the left one is updated in
        // place.
        int right = values.back();
        values.pop_back();
        values.back() += right;
    }
    std::vector<int> values;
};

// The cast holds because the parsers whose tables use this action are built with a SumSemantics.
void Add(GrammarSemantics& semantics) { static_cast<SumSemantics&>(semantics).Add(); }

const GrammarTable& LongerRuleFirst() {
    static const GrammarTable table = [] {
        GrammarTable t(kSymbolCount);
        // The expression stands on the left, so sums are reduced from left to right: "1+2+3+4"
        // passes through 3 and 6 to 10.
        t.AddRule({kExpression, kPlus, kNumber}, kExpression, Add);
        t.AddRule({kNumber}, kExpression);
        t.AddRule({kExpression}, t.EndSymbol());
        return t;
    }();
    return table;
}

// Parses a text of digits and '+' signs; returns the sum.
int Parse(const GrammarTable& table, std::string_view text) {
    SumSemantics semantics;
    ReductionParser parser(table, semantics);
    parser.Start();
    for (char c : text) {
        if (c == '+') {
            parser.Shift(kPlus);
        } else {
            parser.BeginShift(kNumber);
            // The value has to be in place before CompleteShift: in "1+2" that call already
            // reduces the sum and runs Add, which needs both 1 and 2.
            semantics.values.push_back(c - '0');
            parser.CompleteShift();
        }
    }
    parser.End();
    EXPECT_TRUE(parser.IsAccepted());
    EXPECT_EQ(semantics.values.size(), 1u);
    // The expectation above does not stop the function, so an empty vector must not reach back().
    return semantics.values.empty() ? -1 : semantics.values.back();
}

}  // namespace

TEST(GrammarParserTest, ReducesWithActionsAndAcceptsAtTheEnd) {
    EXPECT_EQ(Parse(LongerRuleFirst(), "1"), 1);
    EXPECT_EQ(Parse(LongerRuleFirst(), "1+2+3+4"), 10);
}

TEST(GrammarParserTest, RejectsWhatTheGrammarCannotTake) {
    // The failures arise at different points. "" and "1+" fail in End, "+" because no rule begins
    // with it, and "12" because the second digit arrives after the first was accepted as a whole
    // sum.
    for (const char* text : {"", "+", "1+", "12", "1++2", "+1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Parse(LongerRuleFirst(), text), ParsingFailure);
    }
}

TEST(GrammarParserTest, TheRuleAddedFirstWinsOnASharedPrefix) {
    GrammarTable table(kSymbolCount);
    table.AddRule({kNumber}, kExpression);
    table.AddRule({kNumber, kPlus, kNumber}, kExpression, Add);
    table.AddRule({kExpression}, table.EndSymbol());
    // The one-symbol rule reduces at once and the parse is accepted before the '+'.
    EXPECT_EQ(Parse(table, "7"), 7);
    EXPECT_THROW(Parse(table, "1+2"), ParsingFailure);
}

TEST(GrammarParserTest, TokensAfterAcceptanceFail) {
    GrammarTable table(kSymbolCount);
    table.AddRule({kNumber, kPlus}, table.EndSymbol());
    SumSemantics semantics;
    ReductionParser parser(table, semantics);
    parser.Start();
    parser.Shift(kNumber);
    // The second token completes a rule whose result is the end symbol, so acceptance comes before
    // End is called.
    parser.Shift(kPlus);
    EXPECT_TRUE(parser.IsAccepted());
    EXPECT_THROW(parser.Shift(kNumber), ParsingFailure);
    parser.End();  // nothing more to do once accepted
    parser.Start();
    EXPECT_FALSE(parser.IsAccepted());
    EXPECT_THROW(parser.End(), ParsingFailure);
}

TEST(GrammarParserTest, DeepNestingGrowsAndShrinksTheStack) {
    enum { kOpen, kClose, kNest, kCount };
    GrammarTable table(kCount);
    table.AddRule({kOpen, kNest, kClose}, kNest);
    table.AddRule({kOpen, kClose}, kNest);
    table.AddRule({kNest}, table.EndSymbol());
    SumSemantics semantics;
    ReductionParser parser(table, semantics);
    // The stack peaks at depth + 1 entries, when the first close is shifted, so these depths lie
    // around the parser's 100 and well past it. Ending with 2 after 450 checks that a large parse
    // leaves nothing behind.
    for (int depth : {1, 99, 100, 101, 450, 2}) {
        SCOPED_TRACE(depth);
        parser.Start();
        for (int i = 0; i < depth; ++i) parser.Shift(kOpen);
        for (int i = 0; i < depth; ++i) parser.Shift(kClose);
        parser.End();
        EXPECT_TRUE(parser.IsAccepted());
    }
    parser.Start();
    for (int i = 0; i < 300; ++i) parser.Shift(kOpen);
    // One close completes only the innermost pair, leaving 299 open when the input ends.
    parser.Shift(kClose);
    EXPECT_THROW(parser.End(), ParsingFailure);
}

TEST(SegmentedStackTest, KeepsEveryValueAcrossBlocks) {
    SegmentedStack<int, 4> stack;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100; ++i) stack.Push(i);
        EXPECT_EQ(stack.Size(), 100u);
        for (int i = 99; i >= 0; --i) {
            ASSERT_EQ(stack.Top(), i);
            stack.Pop();
        }
        EXPECT_TRUE(stack.IsEmpty());
    }
    for (int i = 0; i < 30; ++i) stack.Push(i);
    // One call removes 25 of the 30 values, leaving 0 to 4.
    stack.Pop(25);
    EXPECT_EQ(stack.Top(), 4);
    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(8);
    EXPECT_EQ(stack.Top(), 8);
}

TEST(FixedStackTest, ThrowsWhenFullAndPopsOnlyItsTop) {
    int buffer[2];
    FixedStack<int> stack(buffer, 2);
    stack.Push(1);
    int& second = stack.Push();
    second = 2;
    EXPECT_THROW(stack.Push(3), StackFull);
    EXPECT_EQ(stack.Top(), 2);
    // Both expectations can hold only if the second value lies elsewhere than in buffer[1]; a
    // refused pop leaves the stack unchanged.
    EXPECT_FALSE(stack.PopIfTop(&buffer[1]));
    EXPECT_TRUE(stack.PopIfTop(&second));
    EXPECT_EQ(stack.PopValue(), 1);
    EXPECT_TRUE(stack.IsEmpty());
}
