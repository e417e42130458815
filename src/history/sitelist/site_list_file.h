#pragma once
// The site list file (docs/site_list.md): a header of six comment lines that explain the
// flags, then one "flag::name::URL" line (site_list_line.h) per site of the holder (plain
// sites, then other sites, then after "### WebUI sites" the WebUI sites, each group in
// byte order of the names, sites of one name in URL order), every line ended by CR LF,
// in well-formed UTF-8. Writing goes to a temporary file beside the file that the list's
// links lead to, which it replaces when complete, keeping its owner, group and mode, so a
// crash or a failed write leaves the old list or the new; a list of several names (hard
// links) or a loop of links is refused; file failures are the file layer's exceptions.
// Reading applies each line (site_list_entries.h) and throws what they throw; a list that
// named the support site under a former address is then written back the same way with
// its current one (each line ended by CR LF) into the very file that was read, or, when
// it cannot be, says so and keeps the flags applied. Main thread only.

#include "foundation/files/file_location.h"
#include "history/sites/fr_site_map_holder.h"

// Writes "G" for the support site and the "WebUI Common" site, "N" for every other one.
void WriteSiteList(const FRSiteMapHolder& holder, const FileLocation& file);
void ReadSiteList(FRSiteMapHolder& holder, const FileLocation& file);
