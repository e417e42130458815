#pragma once
// The run's history database for the roads that use it: opened (created when missing,
// upgraded or refused by its version), its tables made and its site rows loaded into the
// site map holder; and the history saved with the messages that ask the user to wait.
// Main thread. OpenRunHistory reports its own failures (an SQLite failure, or any other
// ExceptionPL such as a refused version) and answers the exit code 1 for them; other
// exceptions pass.

#include <optional>

#include "history/historydb/fr_global.h"
#include "history/sites/fr_site_map_holder.h"
#include "tool/startup/tool_run.h"

// Nothing when the history is open; otherwise the exit code of the run.
[[nodiscard]] std::optional<int> OpenRunHistory(const ToolRun& run, FRGlobal& global,
                                                FRSiteMapHolder& holder);

// "Saving history. Do not terminate until save completes.", the save with the sites'
// contents, then "Saved.".
void SaveRunHistory(const ToolRun& run, FRSiteMapHolder& holder);
