#pragma once
// Reads the gathered site in the folder and appends a record for each of its Mendules
// that has actions and is of the kind Mendule, Task or Baseline; their field values go
// to filterValues, their payload files through the URL extraction into urls and the
// records' file lists. hasManualFiles is set, never cleared, when a record has a manual
// file. A Mendule that could not be read, a script with a syntax error and an unusable
// download statement are reported through the log, and the loading goes on; other
// failures propagate, leaving the records appended so far. Verbose writes "debug" lines.
// Main thread.

#include <string_view>
#include <vector>

#include "foundation/files/file_location.h"
#include "history/filtervalues/mendule_field_values.h"
#include "history/toollog/tool_logger.h"
#include "history/urlextraction/url_replacement.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"
#include "model/records/mendule_record.h"

void LoadMendulesFromSite(const FileLocation& siteFolder, std::string_view siteName,
                          UrlReplacement replacement, Verbosity verbosity,
                          std::vector<MenduleRecord>& mendules, MenduleFieldValues& filterValues,
                          bool& hasManualFiles, FRUrlMapManager& urls, ToolLogger& log);
