#pragma once
// The site-list road's first step, for a list file that does not exist yet: the sites of
// the opened history, the support site, the WebUI site list's sites and the other-sites
// folder's, saved to the history and then written to the list for the user to flag.
// Answers 0. Refuses with MissingVendorServerSetting before anything changes when either
// vendor server setting is unset. Main thread; the sources' failures (site_sources.h) and the
// save's and the list writer's leave as their own exceptions, and then no list is written.

#include <string>

#include "foundation/files/file_location.h"
#include "tool/startup/tool_run.h"

// "write the site list {path}", what a file failure of the writing was doing.
[[nodiscard]] std::string SiteListStepInWords(const FileLocation& siteList);

[[nodiscard]] int CreateSiteList(const ToolRun& run, const FileLocation& siteList);
