#pragma once
// The site map holder's sites gathered through the gathering roads' per-site loop: every
// site takes part in map order (the flagged ones are gathered, "R" and "Q" forced), and
// a site that gave a new version gets its version and gather date in the holder, its
// gathered mark and the holder's modified mark, also when the loop leaves by an
// exception (a cancel's StopRequest). While the "SupportSiteAddress" setting is unset,
// the support site at its built-in address and the WebUI Common site on that server
// fail with MissingVendorServerSetting instead of being fetched. Main thread.

#include <cstdint>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "history/sites/fr_site_map_holder.h"
#include "tool/exchange/gather_failures.h"
#include "tool/gather/gather_settings.h"
#include "tool/siteroad/site_folders.h"

// count and failures as GatherSites keeps them; each site works in its folder of
// `folders`, and its "archive_{crc}" goes into archiveFolder.
void GatherHolderSites(FRSiteMapHolder& holder, std::int32_t& count, GatherFailureList& failures,
                       const GatherSettings& settings, ProgressReceiver& progress,
                       Interruptor& interruptor, const SiteFolders& folders,
                       const FileLocation& archiveFolder);
