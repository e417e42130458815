#pragma once
// The site-list road's parse step: the Mendules of every site that the gather marked
// gathered are read anew from its site folder below the site folder root (the folder the
// gather wrote), with their download URLs into the URL map; the other sites keep what
// they hold. Progress is reported per site and the interruptor checked after each, so a
// cancel leaves as StopRequest. Main thread; the Mendule loading's failures leave as they
// are, the sites parsed before keep their new Mendules.

#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/urlextraction/url_replacement.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"
#include "tool/siteroad/site_folders.h"

// verbose: "Parsing site [{site}]" per parsed site; debug: its folder on the "debug"
// channel and the loading's own debug lines.
void ParseGatheredSites(FRSiteMapHolder& holder, FRUrlMapManager& urls, const SiteFolders& folders,
                        ProgressReceiver& progress, Interruptor& interruptor,
                        UrlReplacement replacement, Verbosity verbose, Verbosity debug);
