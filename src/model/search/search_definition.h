#pragma once
// A search definition and its XML text ("SearchFilter"). Reading throws the parser's
// errors, InvalidSearchDefinitionXML for another root, MissingRequiredAttribute without a
// "SearchType" and InvalidSearchFilterType for an unknown one; bad numbers read as 0 and
// bad comparison names leave 0. Writing throws InvalidSearchFilterType for "Site" or a
// value outside the list and yields no text. Values; any thread that holds an
// XMLPlatformSession (for reading).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "model/settings/search_filter_type.h"

class InvalidSearchDefinitionXML : public DebuggableException {};

// Component types; in the text every number travels as the unsigned value of its bits.
namespace SearchComponentTypes {
constexpr std::int32_t kRelevance = -4;
constexpr std::int32_t kPropertyReference = -8;
constexpr std::int32_t kGroupReference = -9;
constexpr std::int32_t kAnalysisProperty = -10;
constexpr std::int32_t kAnalysis = -11;
}  // namespace SearchComponentTypes

struct SearchComponent {
    friend bool operator==(const SearchComponent&, const SearchComponent&) = default;

    std::int32_t ComponentType = 0;
    std::int32_t SiteID = 0;
    std::int32_t AnalysisID = 0;
    std::int32_t PropertyID = 0;
    // A comparison code of the component's element, or a capability's numeric comparison.
    std::int32_t Comparison = 0;
    // For a group reference, the group's name.
    std::string SearchText;
    std::string Relevance;
    std::string CapabilityName;
    std::string PropertyName;
    // SearchText as a decimal number for capability components, else 0.
    std::uint32_t SearchNumber = 0;
};

struct SearchDefinition {
    friend bool operator==(const SearchDefinition&, const SearchDefinition&) = default;

    SearchFilterType SearchType = SearchFilterType::ComputerGroup;
    bool JoinByIntersection = false;
    std::vector<SearchComponent> Components;
    // A four-character domain code; a present 0 when the text named no valid code.
    std::optional<std::uint32_t> DomainID;
};

[[nodiscard]] SearchDefinition ParseSearchDefinitionXML(std::string_view text);
// UTF-8, without layout, line breaks in texts written as character references.
[[nodiscard]] std::string WriteSearchDefinitionXML(const SearchDefinition& definition);
