#pragma once
// The roads over the download cache: status, re-check of the cache (-resync), the
// download from a file list (-download -file), each answering 0, and the site-list road's
// download. Their failures leave as the operations' own exceptions; a download in which
// some files failed saves the history before DownloadCompletedWithFailures passes on.
// Main thread; the process-wide site map holder and URL map manager are the ones worked
// on.

#include "tool/startup/network_settings.h"
#include "tool/startup/tool_run.h"

// The download of the site-list road: the files of the filtered Mendules of the content
// sites, with the run's options and network settings.
void DownloadSiteListFiles(const ToolRun& run, const NetworkSettings& network);

[[nodiscard]] int StatusRoad(const ToolRun& run);
[[nodiscard]] int ResyncRoad(const ToolRun& run);
// The history's Mendule and file rows loaded first.
[[nodiscard]] int FileListDownloadRoad(const ToolRun& run);
