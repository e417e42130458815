#pragma once
// One site's block of the filter-value list: "Site: {name}", then the sources,
// categories, severities, products, source IDs and CVE IDs, each under its dashed
// heading, then an empty line; every line ends in CR LF. The writer's exceptions pass
// through. One thread.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/pipeline/byte_pipeline.h"
#include "history/filtervalues/mendule_field_values.h"

void WriteSiteFilterValues(const MenduleFieldValues& values, DataWriter& writer,
                           std::string_view siteName);

// The distinct values in ascending order of their bytes, each on a line after three
// blanks; "   <<empty>>" for an empty list.
void WriteReportValueList(const std::vector<std::string>& values, DataWriter& writer);
