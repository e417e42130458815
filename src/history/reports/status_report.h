#pragma once
// The status report: one block per gathered site of the holder (version above 0) in map
// order, the total of gathered sites and automatic URL records, and how many sites were
// never gathered; an uninitialised holder gets one line. Everything goes through the
// logger; nothing changes. Main thread; throws only for allocation.

#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"

void PrintStatus(const FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                 ToolLogger& log = ToolLogger::Instance());
