#pragma once
// The report of a Mendule's file reference that the URL map has no record for: a
// "critical" line and an error in the tool log. Main thread.

#include <string_view>

#include "history/toollog/tool_logger.h"
#include "history/urls/url_keys.h"

void ReportMissingUrl(std::string_view menduleTitle, std::string_view hash, std::string_view size,
                      DownloadKind kind, ToolLogger& log);
