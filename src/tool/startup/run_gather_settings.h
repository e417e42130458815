#pragma once
// The gather settings of a run, the same for the exchange and the site-list road: the
// network settings, -timeout, -v/-verbose/-debug (the verbose switch), -debug and -temp.
// The settings borrow the network settings' proxy, which must outlive them. Main thread.

#include "tool/gather/gather_settings.h"
#include "tool/startup/network_settings.h"
#include "tool/startup/tool_run.h"

[[nodiscard]] GatherSettings MakeGatherSettings(const ToolRun& run, const NetworkSettings& network);
