#pragma once
// Tables of (name, value) entries sorted by the bytes of their names (as unsigned bytes,
// a shorter equal prefix first), looked up by binary search with exact names. The
// table is the caller's; lookups keep nothing. Any thread.

#include <algorithm>
#include <span>
#include <string_view>

template <typename T>
struct NamedValue {
    std::string_view name;
    T value;
};

template <typename T>
constexpr bool IsSortedNameTable(std::span<const NamedValue<T>> table) {
    return std::is_sorted(table.begin(), table.end(),
                          [](const auto& a, const auto& b) { return a.name < b.name; });
}

// The value of the entry named `name`, or null.
template <typename T>
[[nodiscard]] const T* LookupSortedNameTable(std::span<const NamedValue<T>> table,
                                             std::string_view name) {
    const auto found = std::lower_bound(
        table.begin(), table.end(), name,
        [](const NamedValue<T>& entry, std::string_view key) { return entry.name < key; });
    return found != table.end() && found->name == name ? &found->value : nullptr;
}
