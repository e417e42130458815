/*
 * Maps search filter types to their fixed names and back through one table whose index is the
 * enum's number. Reading searches the table and writing indexes it, and both throw
 * InvalidSearchFilterType for input that has no match. Site is in the table so that it can be
 * read, which is why writing has to refuse it separately.
 */
#include "model/settings/search_filter_type.h"

#include <array>

namespace {

// Position is meaning here: entry 7, "Computer Group Search", belongs to ComputerGroupSearch = 7.
// Moving or inserting a name without changing the enum would shift both directions.
constexpr std::array<std::string_view, 13> kNames = {"Computer Group",
                                                     "Action",
                                                     "Computer",
                                                     "Mendule",
                                                     "Task",
                                                     "Analysis",
                                                     "Baseline",
                                                     "Computer Group Search",
                                                     "User",
                                                     "Unmanaged Asset",
                                                     "Site",
                                                     "Wizard",
                                                     "Role"};

}  // namespace

SearchFilterType ParseSearchFilterType(std::string_view text) {
    for (std::size_t value = 0; value < kNames.size(); ++value) {
        if (kNames[value] == text) return static_cast<SearchFilterType>(value);
    }
    throw InvalidSearchFilterType();
}

std::string_view SearchFilterTypeName(SearchFilterType type) {
    const auto value = static_cast<std::int32_t>(type);
    // The range is tested on the signed value, because -1 cast to size_t would become a huge
    // index. The first value refused at the upper end is 13.
    if (type == SearchFilterType::Site || value < 0 ||
        value >= static_cast<std::int32_t>(kNames.size())) {
        throw InvalidSearchFilterType();
    }
    return kNames[static_cast<std::size_t>(value)];
}
