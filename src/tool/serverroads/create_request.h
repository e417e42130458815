#pragma once
// Creating the request on the server machine: the subscribed sites of type 0 and the
// Web UI sites, each URL with the version the server holds, written as
// "FerrioRequest.xml" into an existing folder, with the tool's copy set beside it.
// The request is written under a temporary name and replaces an older one only when
// complete, so a failure or a cancel leaves the older request as it was. Failures are
// exceptions: the server database's (settings, connection, checks, queries), the file
// layer's, and StopRequest at a cancel. Runs on the calling thread; the interruptor may
// be set from another.

#include <vector>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "history/requestsites/request_site_versions.h"
#include "serverdb/sites/subscribed_sites.h"

// The request's content: the gather URL of each site of type 0 in map order, then each
// Web UI site in the order read; a later equal URL replaces the earlier version.
[[nodiscard]] RequestSiteVersions CollectRequestSiteVersions(const SiteMap& sites,
                                                             const std::vector<WebUISite>& webUI);

// Progress 1.0 is reported when the operation ends, however it ends.
void CreateRequest(const FileLocation& folder, ProgressReceiver& progress,
                   Interruptor& interruptor);
