#pragma once
// The file counts of one Mendule for the status report: how many files and manual files
// it references, and the keys (size ":" hash) of its files and of those already
// downloaded, each key once over many Mendules. Writes nothing to any log. Main thread.

#include <cstdint>

#include "history/filtervalues/distinct_text_list.h"
#include "history/urls/fr_url_map_manager.h"
#include "model/records/mendule_record.h"

void CountFiles(const MenduleRecord& mendule, const FRUrlMapManager& urls, std::int32_t& fileCount,
                std::int32_t& manualCount, DistinctTextList& allKeys,
                DistinctTextList& downloadedKeys);
