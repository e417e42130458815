#pragma once
// The site-list road for a list file that exists: the filter handed to the site map
// holder, the list read into it, the listed sites' Mendule and URL rows loaded, the
// flagged sites gathered into the response and their Mendules parsed (unless -nogather),
// then the lists and the download asked for. Gathering uses a temporary site folder
// root, or with -debug "debugDownload/sites" in the tool folder, made anew and kept.
// -checkmendule and -checkmanual end the road after the history is loaded; the manual
// list, the filter-value list, and the file list or else the download follow the
// gather. Answers 0; the end of the run saves what changed. Main thread; the steps'
// failures (GatherRequestCompletedWithFailures, StopRequest, the list's, the history's
// and the cache operations') leave as their own exceptions.

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "tool/startup/tool_run.h"

[[nodiscard]] int RunSiteListRoad(const ToolRun& run, const FileLocation& siteList,
                                  ProgressReceiver& progress, Interruptor& interruptor);
