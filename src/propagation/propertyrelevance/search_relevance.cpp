/*
 * Builds the search expression in two steps: SearchTemplate picks one of four texts by match type,
 * and GenerateSearchRelevance fills in the question and the quoted value. Lowercasing is left to
 * the client, on both sides of the comparison.
 */
#include "propagation/propertyrelevance/search_relevance.h"

#include <string>

#include "foundation/log/requirement.h"
#include "foundation/templates/message_template.h"
#include "language/relevance/relevance_string.h"

namespace {

FormatTextRecord SearchTemplate(std::int32_t matchType) {
    switch (static_cast<SearchMatch>(matchType)) {
        case SearchMatch::Contains:
            return LiteralFormatText(
                "exists ({questionText}) whose (it as string as lowercase contains {test})");
        case SearchMatch::DoesNotContain:
            return LiteralFormatText(
                "not exists ({questionText}) whose (it as string as lowercase contains {test})");
        case SearchMatch::Equals:
            return LiteralFormatText(
                "exists ({questionText}) whose (it as string as lowercase = {test})");
        case SearchMatch::DoesNotEqual:
            return LiteralFormatText(
                "not exists ({questionText}) whose (it as string as lowercase = {test})");
    }
    // A number such as 4 survives the cast, since the enum is based on int32, matches no case and
    // ends here.
    FailRequirement(__FILE__, __LINE__, "false");
}

}  // namespace

RelevanceText GenerateSearchRelevance(std::string_view question, std::int32_t matchType,
                                      std::string_view value,
                                      const IANANamedTextEncoding& encoding) {
    const FormatTextRecord searchTemplate = SearchTemplate(matchType);
    const std::string test =
        std::string(QuoteRelevanceStringAs(value, encoding).view()) + " as lowercase";
    // The order of the Append calls matters: the question fills {questionText} and the test fills
    // {test}.
    return FormatText(searchTemplate.Append(question).Append(test));
}
