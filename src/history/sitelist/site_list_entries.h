#pragma once
// Applying the lines of a site list to the holder: a line "flag::name::URL"
// (site_list_line.h) sets the flag of the known site with that URL (URLsEqual) and marks
// it listed; "R" and "Q" store "A" and "G" with a forced gather. A line whose URL names no
// known site but whose name is the support site's names the support site under an
// address it had before its address setting changed. Comment lines ("#...") are skipped,
// lines of another shape are reported through LogError and skipped. Main thread only.
// Throws BadSite for any other unknown URL (its message is the caller's to report) and
// BadFlag for an unknown flag or a "D" for a site never gathered; the lines applied
// before stay applied.

#include <optional>
#include <string>
#include <string_view>

#include "history/sites/fr_site_map_holder.h"

// Where a line's URL led.
enum class ListedAddress { Current, FormerSupportSiteAddress };

// Answers the line that should stand in the list in its place when it names the support
// site under a former address: the same line with the support site's address.
[[nodiscard]] std::optional<std::string> ParseSiteListLine(FRSiteMapHolder& holder,
                                                           std::string_view line);
[[nodiscard]] ListedAddress ApplySiteListEntry(FRSiteMapHolder& holder, std::string_view url,
                                               std::string_view name, std::string_view flag);
// The holder was loaded from a history with sites and one of them has a gather flag.
[[nodiscard]] bool HasSitesToGather(const FRSiteMapHolder& holder);
