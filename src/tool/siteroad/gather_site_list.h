#pragma once
// The site-list road's gather: every flagged site of the holder is gathered into its own
// folder below the site folder root, the archives of the sites that gave a new version
// go into a temporary folder (deleted however the call ends) from which the response
// file is written when at least one did, and the failed sites are then reported as
// GatherRequestCompletedWithFailures. With no site to gather it says so and returns,
// unless empty site lists are allowed. Progress reaches 1.0 on every exit. Main thread;
// the response writer's errors and a cancel's StopRequest leave as they are.

#include <cstdint>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "history/sites/fr_site_map_holder.h"
#include "tool/gather/gather_settings.h"
#include "tool/siteroad/site_folders.h"

// Whether a site list without sites to gather still runs the gather (-allowemptysite).
enum class EmptySiteList { Stop, Gather };

// count: set to the number of sites that gave a new version; each site works in its folder
// of `folders`. settings.temporaryRoot: the -temp folder, none for the system's temporary
// folder.
void GatherSiteList(FRSiteMapHolder& holder, std::int32_t& count, const SiteFolders& folders,
                    const GatherSettings& settings, const FileLocation& responseFile,
                    EmptySiteList emptyList, ProgressReceiver& progress, Interruptor& interruptor);
