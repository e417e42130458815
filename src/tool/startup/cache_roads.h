#pragma once
// The roads that work on the download cache without a site list: status, re-check of the
// cache (-resync) and the download from a file list (-download -file). Each answers 0;
// their failures leave as the operations' own exceptions. Main thread.

#include "tool/startup/tool_run.h"

[[nodiscard]] int StatusRoad(const ToolRun& run);
