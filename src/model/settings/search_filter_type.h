#pragma once
// The kinds of objects a search definition selects, by their fixed names. "Site" (10)
// is accepted when read and refused when written. Unknown names and values raise
// InvalidSearchFilterType. Pure functions; any thread.

#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

enum class SearchFilterType : std::int32_t {
    ComputerGroup = 0,
    Action = 1,
    Computer = 2,
    Mendule = 3,
    Task = 4,
    Analysis = 5,
    Baseline = 6,
    ComputerGroupSearch = 7,
    User = 8,
    UnmanagedAsset = 9,
    Site = 10,
    Wizard = 11,
    Role = 12
};

class InvalidSearchFilterType : public DebuggableException {};

// Names compared exactly ("Computer Group", ..., "Role").
SearchFilterType ParseSearchFilterType(std::string_view text);
std::string_view SearchFilterTypeName(SearchFilterType type);
