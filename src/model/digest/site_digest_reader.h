#pragma once
// Reads a gathered site folder: every file directly in it whose extension is ".mnd"
// (ASCII case ignored) is read as one Mendule digest, and each Mendule in it goes to
// the handler. A missing folder, or a path that is no folder, reads nothing. A Mendule
// or a whole file that cannot be read is logged on "critical" and listed in the
// returned report; the read goes on. Throws UserCancelled when the cancel flag (set by
// another thread, only read here) is found set before a folder entry or a digest file.
// Called on one thread.

#include <cstdint>
#include <string_view>

#include "foundation/files/file_location.h"
#include "model/digest/mendule_content_handler.h"
#include "model/digest/parsed_mendule_map.h"
#include "model/digest/site_problems.h"

[[nodiscard]] SiteProblemReport ReadSiteDigestFiles(const FileLocation& folder,
                                                    std::string_view siteName, std::int32_t siteId,
                                                    const volatile std::uint8_t* cancelFlag,
                                                    MenduleContentHandler& handler);

// The same read converting each Mendule into a parsed Mendule stored in results under
// its key (ParsedMenduleCollector); a Mendule that fails keeps nothing there. The files
// are read on as many threads as the process has usable cores, and their Mendules stored
// in the folder's order afterwards, so the results, the report's order and a later
// Mendule replacing an earlier one of the same key are as a read on one thread gives.
[[nodiscard]] SiteProblemReport ReadSiteDigestFiles(const FileLocation& folder,
                                                    std::string_view siteName, std::int32_t siteId,
                                                    const volatile std::uint8_t* cancelFlag,
                                                    ParsedMenduleMap& results);

// Whether a file of this name is a Mendule digest.
[[nodiscard]] bool IsDigestFileName(std::string_view name);
