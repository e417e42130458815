#pragma once
// Writes the file list ("# Y: Download file,  N: Ignore file." then one
// "Y::site=..::menduleid=..::url=..::size=..::hash=..::hashtype=.." line per entry) and
// the manual-download list ("site=.., menduleid=.., url=.., size=.., hash=..,
// hashAlgorithm=.." lines), lines ended by CR LF, texts as UTF-8 bytes. The new content
// goes to a temporary file beside the target that replaces it only when complete; file
// failures are the file layer's exceptions. Changes neither map; main thread only.

#include "foundation/files/file_location.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/urls/fr_url_map_manager.h"

// False, touching no file, when no automatic file qualifies.
[[nodiscard]] bool WriteFileList(const FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                                 const FileLocation& path);
// Deletes an existing file at the path first; false, with nothing written, when no
// manual file qualifies.
[[nodiscard]] bool WriteManualList(const FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                                   const FileLocation& path);
