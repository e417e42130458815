/*
 * Assembles expressions as plain text from templates that put parentheses around each operand,
 * which keeps the operators of a well-formed operand apart from those around it. The two-operand
 * forms share CombineTwo, which first tries to do without a template. The list forms share
 * CombineAll, which does not test its elements for blank or constant text. The other functions
 * fill one template each, and of these only ExistsTrueWhoseRelevance trims its argument.
 */
#include "language/relevance/relevance_composition.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"

namespace {

constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// The constant matches only as a whole trimmed text: " TRUE " does, "truex" does not.
bool IsConstant(std::string_view trimmed, std::string_view constant) {
    return trimmed.size() == constant.size() && EqualIgnoringCase(trimmed, constant);
}

// The shared rule of the conjunction and the disjunction: the neutral constant and the
// empty text drop out, and what remains is joined trimmed.
RelevanceText CombineTwo(std::string_view a, std::string_view b, std::string_view neutral,
                         const FormatTextRecord& joined) {
    const std::string_view ta = TrimWhitespace(a);
    const std::string_view tb = TrimWhitespace(b);
    // The first operand is tested first, so when both are neutral the second is returned: "true"
    // and "" give "" under AND.
    if (ta.empty() || IsConstant(ta, neutral)) return RelevanceText(b);
    if (tb.empty() || IsConstant(tb, neutral)) return RelevanceText(a);
    return FormatText(joined.Append(ta).Append(tb));
}

RelevanceText CombineAll(const std::vector<RelevanceText>& expressions,
                         std::string_view separator) {
    // An empty AND list also gives "false", not its neutral "true", so a caller that means "no
    // condition" must handle that case itself.
    if (expressions.empty()) return RelevanceText(kFalse);
    if (expressions.size() == 1) return expressions.front();
    // The separator brings the inner parentheses and the template the outer pair: a and b are
    // joined to "a) AND (b" and become "(a) AND (b)".
    return FormatText(LiteralFormatText("({all})").Append(JoinSpans(expressions, separator)));
}

}  // namespace

RelevanceText AndRelevance(std::string_view a, std::string_view b) {
    return CombineTwo(a, b, kTrue, LiteralFormatText("({a}) AND ({b})"));
}

RelevanceText OrRelevance(std::string_view a, std::string_view b) {
    return CombineTwo(a, b, kFalse, LiteralFormatText("({a}) OR ({b})"));
}

RelevanceText AndAllRelevance(const std::vector<RelevanceText>& expressions) {
    return CombineAll(expressions, ") AND (");
}

RelevanceText OrAllRelevance(const std::vector<RelevanceText>& expressions) {
    return CombineAll(expressions, ") OR (");
}

RelevanceText NotRelevance(std::string_view s) {
    // Nothing is trimmed or checked, so an empty argument gives "not ()".
    return FormatText(LiteralFormatText("not ({s})").Append(s));
}

RelevanceText IfThenElseRelevance(std::string_view ifClause, std::string_view thenClause,
                                  std::string_view elseClause) {
    return FormatText(LiteralFormatText("if ({ifClause}) then ({thenClause}) else ({elseClause})")
                          .Append(ifClause)
                          .Append(thenClause)
                          .Append(elseClause));
}

RelevanceText AsStringRelevance(std::string_view s) {
    return FormatText(LiteralFormatText("({s}) as string").Append(s));
}

RelevanceText ExistsTrueWhoseRelevance(std::string_view s) {
    const std::string_view trimmed = TrimWhitespace(s);
    // Without this return a blank text would end up as "(if true then () else false)".
    if (trimmed.empty()) return RelevanceText();
    return FormatText(
        LiteralFormatText("exists true whose (if true then ({s}) else false)").Append(trimmed));
}
