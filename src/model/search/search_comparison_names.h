#pragma once
// The comparison names that each search component element can carry, shared by the
// reader and the writer. Pure; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct SearchComparisonName {
    std::string_view name;
    std::int32_t code;
};

// "IsTrue" 4, "IsFalse" 5.
std::span<const SearchComparisonName> RelevanceComparisonNames();
// "Contains" 0, "DoesNotContain" 1, "Equals" 2, "DoesNotEqual" 3.
std::span<const SearchComparisonName> PropertyComparisonNames();
// "IsMember" 6, "IsNotMember" 7.
std::span<const SearchComparisonName> GroupComparisonNames();

// 0 for a name outside the list (compared exactly).
[[nodiscard]] std::int32_t ComparisonCodeOf(std::span<const SearchComparisonName> names,
                                            std::string_view name);
// No name for a code outside the list.
[[nodiscard]] std::optional<std::string_view> ComparisonNameOf(
    std::span<const SearchComparisonName> names, std::int32_t code);
