#pragma once
// The site-list road's gather: every flagged site of the holder is gathered into its own
// folder below the site folder root, the archives of the sites that gave a new version
// go into a temporary folder (deleted however the call ends) from which the response
// file is written when at least one did, and the failed sites are then reported as
// GatherRequestCompletedWithFailures. With no site to gather it says so and returns,
// unless empty site lists are allowed. Progress reaches 1.0 on every exit. Main thread;
// the response writer's errors and a cancel's StopRequest leave as they are.

#include <cstdint>
#include <optional>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/https_config.h"
#include "history/sites/fr_site_map_holder.h"
#include "tool/gather/make_mirror_archive.h"

// Whether a site list without sites to gather still runs the gather (-allowemptysite).
enum class EmptySiteList { Stop, Gather };

// count: set to the number of sites that gave a new version. temporaryRoot: the -temp
// folder, none for the system's temporary folder. timeoutSeconds: 0 keeps the defaults.
void GatherSiteList(FRSiteMapHolder& holder, std::int32_t& count,
                    const FileLocation& siteFolderRoot,
                    const std::optional<FileLocation>& temporaryRoot,
                    const FileLocation& responseFile, std::uint32_t timeoutSeconds,
                    EmptySiteList emptyList, GatherVerbose verbose, GatherDebug debug,
                    ProgressReceiver& progress, Interruptor& interruptor, const ProxyInfo& proxy,
                    const HTTPSConfig& https);
