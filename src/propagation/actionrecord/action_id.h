#pragma once
// The ID of an action as a value, its decimal text and the sets of IDs that group and
// dependency lists are made of. Pure values and functions; any thread; nothing throws
// apart from allocation.

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

struct ActionID {
    std::uint32_t value = 0;

    friend auto operator<=>(const ActionID&, const ActionID&) = default;
};

using ActionIDSet = std::set<ActionID>;

// Decimal digits without leading zeros.
[[nodiscard]] std::string FormatActionID(ActionID id);

// The keys of a map of member actions, in ascending order.
template <typename Member>
[[nodiscard]] ActionIDSet CollectActionIDs(const std::map<ActionID, Member>& members) {
    ActionIDSet ids;
    for (const auto& entry : members) ids.insert(ids.end(), entry.first);
    return ids;
}

// The IDs in ascending order as decimal text, the separator between two of them; the
// empty set gives the empty text.
[[nodiscard]] std::string JoinActionIDs(const ActionIDSet& ids, std::string_view separator);
