/*
 * Translates between comparison names and codes by linear search in three constant tables, one for
 * each kind of element. The caller picks a table and hands it to the lookup, so a name is known
 * only within its own table: "IsMember" among the property names gives 0.
 */
#include "model/search/search_comparison_names.h"

namespace {

constexpr SearchComparisonName kRelevanceComparisons[] = {{"IsTrue", 4}, {"IsFalse", 5}};
constexpr SearchComparisonName kPropertyComparisons[] = {
    {"Contains", 0}, {"DoesNotContain", 1}, {"Equals", 2}, {"DoesNotEqual", 3}};
constexpr SearchComparisonName kGroupComparisons[] = {{"IsMember", 6}, {"IsNotMember", 7}};

}  // namespace

std::span<const SearchComparisonName> RelevanceComparisonNames() { return kRelevanceComparisons; }
std::span<const SearchComparisonName> PropertyComparisonNames() { return kPropertyComparisons; }
std::span<const SearchComparisonName> GroupComparisonNames() { return kGroupComparisons; }

std::int32_t ComparisonCodeOf(std::span<const SearchComparisonName> names, std::string_view name) {
    for (const SearchComparisonName& entry : names) {
        if (entry.name == name) return entry.code;
    }
    // 0 is also the code of "Contains", so a caller cannot tell the two apart.
    return 0;
}

std::optional<std::string_view> ComparisonNameOf(std::span<const SearchComparisonName> names,
                                                 std::int32_t code) {
    for (const SearchComparisonName& entry : names) {
        if (entry.code == code) return entry.name;
    }
    return std::nullopt;
}
