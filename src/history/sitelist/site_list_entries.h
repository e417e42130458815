#pragma once
// Applying the lines of a site list to the holder: a line "flag::name::URL"
// (site_list_line.h) sets the flag of the known site with that URL (URLsEqual) and marks
// it listed; "R" and "Q" store "A" and "G" with a forced gather. Comment lines ("#...")
// are skipped, lines of another shape are reported through LogError and skipped. Main
// thread only. Throws BadSite for an unknown URL and BadFlag for an unknown flag or a
// "D" for a site never gathered; the lines applied before stay applied.

#include <string_view>

#include "history/sites/fr_site_map_holder.h"

void ParseSiteListLine(FRSiteMapHolder& holder, std::string_view line);
void ApplySiteListEntry(FRSiteMapHolder& holder, std::string_view url, std::string_view name,
                        std::string_view flag);
// The holder was loaded from a history with sites and one of them has a gather flag.
[[nodiscard]] bool HasSitesToGather(const FRSiteMapHolder& holder);
