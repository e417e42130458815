#pragma once
// The relevance that asks whether a property's values (the results of its question)
// contain or equal a value, ignoring case, or do not. The value becomes a relevance
// string literal in the given encoding. Throws the encoding's CharacterSetResult when
// the value cannot be converted, RequirementFailure for another match type. Any thread.

#include <cstdint>
#include <string_view>

#include "foundation/text/iana_named_text_encoding.h"
#include "language/relevance/relevance_composition.h"

enum class SearchMatch : std::int32_t {
    Contains = 0,
    DoesNotContain = 1,
    Equals = 2,
    DoesNotEqual = 3,
};

[[nodiscard]] RelevanceText GenerateSearchRelevance(std::string_view question,
                                                    std::int32_t matchType, std::string_view value,
                                                    const IANANamedTextEncoding& encoding);
