#pragma once
// -status: the Mendule and file rows of every gathered site loaded into the holder (when
// the history was opened at start-up), then the status report through the log. Main
// thread; the history's failures leave as they are.

#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"

void ReportStatus(Verbosity verbose, FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                  ToolLogger& log);
