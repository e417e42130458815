#pragma once
// The tests of the names by which clients know the sites that the server propagates
// into. Byte-wise comparisons only: no case folding, no trimming. Pure.

#include <string_view>

// "actionsite" exactly.
[[nodiscard]] bool IsActionSiteName(std::string_view name);
// Begins with "CustomSite_".
[[nodiscard]] bool IsCustomSiteName(std::string_view name);
// Begins with "mailboxsite".
[[nodiscard]] bool IsMailboxSiteName(std::string_view name);
// Begins with "opsite".
[[nodiscard]] bool IsOperatorSiteName(std::string_view name);
