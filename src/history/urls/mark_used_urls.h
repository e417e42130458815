#pragma once
// Marks as used the URL map's records of the payload files a Mendule references (its
// files in the automatic map, its manual files in the manual map) and answers how many
// it marked; references without a record are passed over. Main thread only.

#include <cstdint>

#include "model/records/mendule_record.h"

class FRUrlMapManager;

[[nodiscard]] std::int32_t MarkUsedUrls(const MenduleRecord& mendule, FRUrlMapManager& urls);
