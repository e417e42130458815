/*
 * Builds rule tables as linked alternatives and runs a shift-reduce parse over them. The stack
 * holds one entry per symbol taken so far, each pointing at the nodes that may follow that symbol.
 * A token first triggers the reductions that it calls for, then extends the rule in progress or
 * begins a new one. A reduction replaces a rule's entries with one for its result, until a rule
 * whose result is the end symbol accepts the input.
 */
#include "foundation/grammar/grammar_parser.h"

#include "foundation/log/requirement.h"

GrammarTable::GrammarTable(int symbolCount)
    : lists_(static_cast<std::size_t>(symbolCount), nullptr) {}

void GrammarTable::AddRule(std::initializer_list<int> symbols, int result, GrammarAction action) {
    FERRIO_REQUIRE(symbols.size() >= 1 && symbols.size() <= 5);
    for (int symbol : symbols) FERRIO_REQUIRE(symbol >= 0 && symbol < EndSymbol());
    FERRIO_REQUIRE(result >= 0 && result <= EndSymbol());
    // Nodes keep a pointer to this rule; adding to the end of a deque does not move its earlier
    // elements.
    const GrammarRule& rule = rules_.emplace_back(GrammarRule{symbols, result, action});

    // Follow the nodes that the rule shares with earlier ones.
    const int* symbol = symbols.begin();
    GrammarNode** list = &lists_[static_cast<std::size_t>(*symbol++)];
    for (; symbol != symbols.end(); ++symbol) {
        GrammarNode* match = nullptr;
        for (GrammarNode* node = *list; node != nullptr; node = node->sibling) {
            if (node->symbol == *symbol && !node->CompletesRule()) {
                match = node;
                break;
            }
        }
        // The symbol iterator stays on the first symbol not shared. If all are shared, only the
        // completing node is added below.
        if (match == nullptr) break;
        list = &match->next;
    }

    // Build the rest of the chain, ending with the node that completes the rule.
    GrammarNode* head = nullptr;
    GrammarNode** link = &head;
    for (; symbol != symbols.end(); ++symbol) {
        GrammarNode& node = nodes_.emplace_back();
        node.symbol = *symbol;
        *link = &node;
        link = &node.next;
    }
    // Its next stays null, which is what marks completion. The new chain goes to the end of the
    // sibling list, so earlier rules are met first.
    GrammarNode& last = nodes_.emplace_back();
    last.symbol = EndSymbol();
    last.rule = &rule;
    *link = &last;

    while (*list != nullptr) list = &(*list)->sibling;
    *list = head;
}

const GrammarNode* GrammarTable::ListFor(int symbol) const {
    FERRIO_REQUIRE(symbol >= 0 && symbol < EndSymbol());
    return lists_[static_cast<std::size_t>(symbol)];
}

void ReductionParser::Start() {
    stack_.Clear();
    pending_ = nullptr;
    accepted_ = false;
    semantics_.Start();
}

// Moves the top entry to the first sibling that takes the symbol or completes a rule. A completing
// node therefore hides the alternatives behind it. With no match the top stays as it was, and
// callers test it again.
void ReductionParser::Narrow(int symbol) {
    for (const GrammarNode* node = stack_.Top(); node != nullptr; node = node->sibling) {
        if (node->symbol == symbol || node->CompletesRule()) {
            stack_.Top() = node;
            return;
        }
    }
}

void ReductionParser::BeginShift(int symbol) {
    if (!stack_.IsEmpty()) {
        Narrow(symbol);
        while (!stack_.IsEmpty() && stack_.Top()->CompletesRule()) {
            Reduce();
            if (!stack_.IsEmpty()) Narrow(symbol);
        }
    }
    if (accepted_) throw ParsingFailure();
    // If the rule in progress does not want the symbol, a nested rule may start with it.
    const GrammarNode* next = (!stack_.IsEmpty() && stack_.Top()->symbol == symbol)
                                  ? stack_.Top()->next
                                  : table_.ListFor(symbol);
    if (next == nullptr) throw ParsingFailure();
    pending_ = next;
}

void ReductionParser::CompleteShift() {
    // Reductions that need no look at the next token run here, after the caller has stored the
    // token's value.
    FERRIO_REQUIRE(pending_ != nullptr);
    stack_.Push(pending_);
    pending_ = nullptr;
    while (!stack_.IsEmpty() && stack_.Top()->CompletesRule()) Reduce();
}

void ReductionParser::Reduce() {
    // Fetched before the pop removes the entry that leads to it; the rule itself belongs to the
    // table.
    const GrammarRule& rule = *stack_.Top()->rule;
    FERRIO_REQUIRE(stack_.Size() >= rule.symbols.size());
    stack_.Pop(rule.symbols.size());
    if (rule.action != nullptr) rule.action(semantics_);
    if (rule.result == table_.EndSymbol()) {
        if (!stack_.IsEmpty()) throw ParsingFailure();
        accepted_ = true;
        return;
    }
    // The result now counts as a symbol just taken, continuing the rule beneath it or starting
    // another.
    if (!stack_.IsEmpty()) Narrow(rule.result);
    const GrammarNode* next = (!stack_.IsEmpty() && stack_.Top()->symbol == rule.result)
                                  ? stack_.Top()->next
                                  : table_.ListFor(rule.result);
    if (next == nullptr) throw ParsingFailure();
    stack_.Push(next);
}

void ReductionParser::End() {
    if (accepted_) return;
    if (!stack_.IsEmpty()) Narrow(table_.EndSymbol());
    while (!accepted_) {
        if (stack_.IsEmpty() || !stack_.Top()->CompletesRule()) throw ParsingFailure();
        Reduce();
        if (!stack_.IsEmpty()) Narrow(table_.EndSymbol());
    }
}
