#pragma once
// Builds new relevance expressions out of existing ones without checking their syntax.
// Every function returns a new UTF-8 text and leaves its arguments untouched; none
// throws anything but std::bad_alloc. "true" and "false" operands are recognised after
// trimming space, TAB, CR and LF, with ASCII case folded. Stateless; any thread.

#include <string_view>
#include <vector>

#include "foundation/base/auto_ustring.h"

using RelevanceText = AutoUString<UTF8>;

// "(a) AND (b)"; an empty or true operand gives the other one untrimmed.
RelevanceText AndRelevance(std::string_view a, std::string_view b);
// "(a) OR (b)"; an empty or false operand gives the other one untrimmed.
RelevanceText OrRelevance(std::string_view a, std::string_view b);
// "false" for none, the one element as it is, else "(e1) AND (e2) ... AND (en)".
RelevanceText AndAllRelevance(const std::vector<RelevanceText>& expressions);
// "false" for none, the one element as it is, else "(e1) OR (e2) ... OR (en)".
RelevanceText OrAllRelevance(const std::vector<RelevanceText>& expressions);
RelevanceText NotRelevance(std::string_view s);
RelevanceText IfThenElseRelevance(std::string_view ifClause, std::string_view thenClause,
                                  std::string_view elseClause);
RelevanceText AsStringRelevance(std::string_view s);
// Empty for a blank text, else "exists true whose (if true then (s) else false)", s trimmed.
RelevanceText ExistsTrueWhoseRelevance(std::string_view s);
