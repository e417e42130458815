#pragma once
// The table-driven bottom-up parser of the small text languages. A GrammarTable holds a
// language's rules (one to five symbols, a result symbol or the end symbol for "accept",
// and an optional action on the language's semantics object); tables are built once,
// on first use, and only read afterwards, from any thread. A ReductionParser serves one
// parse on one thread: its language's acceptor turns each token into a Shift (with the
// token's value pushed on the semantics object between BeginShift and CompleteShift) and
// the end of the input into End. Any token or end the grammar cannot take throws
// ParsingFailure, before the token's value reaches the semantics object.

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/containers/segmented_stack.h"

class ParsingFailure : public DebuggableException {};

// Base of the semantics objects on whose value stacks the rules' actions work.
class GrammarSemantics {
public:
    virtual ~GrammarSemantics() = default;
    virtual void Start() = 0;
};

using GrammarAction = void (*)(GrammarSemantics&);

struct GrammarRule {
    std::vector<int> symbols;
    int result = 0;
    GrammarAction action = nullptr;
};

// A position in a rule; the node of the end symbol, whose next is null, completes it.
struct GrammarNode {
    int symbol = 0;
    GrammarNode* next = nullptr;     // the nodes that may follow this one
    GrammarNode* sibling = nullptr;  // the next alternative at the same position
    const GrammarRule* rule = nullptr;

    bool CompletesRule() const { return next == nullptr; }
};

class GrammarTable {
public:
    // Symbols 0 to symbolCount - 1; the end symbol is symbolCount.
    explicit GrammarTable(int symbolCount);
    GrammarTable(const GrammarTable&) = delete;
    GrammarTable& operator=(const GrammarTable&) = delete;
    // Nodes live in deques, so moving keeps every link valid.
    GrammarTable(GrammarTable&&) = default;

    // Where two rules share a prefix, the one added first wins: add longer rules first.
    void AddRule(std::initializer_list<int> symbols, int result, GrammarAction action = nullptr);
    int EndSymbol() const { return static_cast<int>(lists_.size()); }
    // The nodes that may follow symbol as the first symbol of a rule.
    const GrammarNode* ListFor(int symbol) const;

private:
    std::vector<GrammarNode*> lists_;
    std::deque<GrammarNode> nodes_;
    std::deque<GrammarRule> rules_;
};

class ReductionParser {
public:
    // Both must outlive the parser.
    ReductionParser(const GrammarTable& table, GrammarSemantics& semantics)
        : table_(table), semantics_(semantics) {}

    void Start();
    void BeginShift(int symbol);
    void CompleteShift();
    void Shift(int symbol) {
        BeginShift(symbol);
        CompleteShift();
    }
    void End();
    bool IsAccepted() const { return accepted_; }

private:
    void Narrow(int symbol);
    void Reduce();

    const GrammarTable& table_;
    GrammarSemantics& semantics_;
    const GrammarNode* pending_ = nullptr;
    bool accepted_ = false;
    SegmentedStack<const GrammarNode*, 100> stack_;
};
