#pragma once
// The roads that work on the download cache without a site list: status, re-check of the
// cache (-resync) and the download from a file list (-download -file). Each answers 0;
// their failures leave as the operations' own exceptions. Main thread.

#include "tool/startup/network_settings.h"
#include "tool/startup/tool_run.h"

// The download of the site-list road: the files of the filtered Mendules of the content
// sites, with the run's options and network settings.
void DownloadSiteListFiles(const ToolRun& run, const NetworkSettings& network);

[[nodiscard]] int StatusRoad(const ToolRun& run);
[[nodiscard]] int ResyncRoad(const ToolRun& run);
// The history's Mendule and file rows loaded first.
[[nodiscard]] int FileListDownloadRoad(const ToolRun& run);
