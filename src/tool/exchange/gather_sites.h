#pragma once
// The per-site gather loop of the gathering roads: one MakeMirrorArchive per site with a
// gather flag, in map order, with the version bookkeeping and each site's messages. A
// site that fails is recorded ("{URL} - Reason: {exception}.") and the loop goes on;
// a site with something new whose mirror archive would take the name of an archive
// gathered before it in this loop fails with MirrorArchiveNameTaken (MirrorArchiveClaims);
// after every site, flagged or not, progress is reported and the interruptor checked,
// so a cancel leaves as StopRequest after the current site (which a cancel inside it
// recorded as failed). Main thread; messages through the tool log.

#include <cstdint>
#include <functional>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "tool/exchange/gather_failures.h"
#include "tool/exchange/gather_site_map.h"
#include "tool/gather/gather_settings.h"

// Throws, after the site's "Gathering site [{site}]" line, to refuse a site that cannot
// be gathered as configured; its exception becomes the site's failure.
using SiteGatherCheck = std::function<void(const GatherSiteRecord&)>;
// The folder, kept after the gather, that a site is unpacked into; what it throws
// becomes the site's failure.
using SiteFolderChoice = std::function<FileLocation(const GatherSiteRecord&)>;

// count: increased by one per site that gave a new version. siteFolderOf: none to let
// each site work in the gatherer's temporary folder. archiveFolder receives the
// "archive_{crc}" files. check: none lets every flagged site be gathered.
void GatherSites(GatherSiteMap& sites, std::int32_t& count, GatherFailureList& failures,
                 const GatherSettings& settings, ProgressReceiver& progress,
                 Interruptor& interruptor, const SiteFolderChoice& siteFolderOf,
                 const FileLocation& archiveFolder, const SiteGatherCheck& check = {});
