#pragma once
// Writes the filter-value list: the file is replaced by one block of values per site of
// the holder that has been gathered (version above 0) and is not flagged "N", in the
// holder's site order. The list is written to a temporary file beside the target that
// replaces it only when complete. Changes nothing in the holder. File failures are the
// file layer's FileIOError subclasses; the earlier file then stays as it was. Main thread.

#include "foundation/files/file_location.h"
#include "history/sites/fr_site_map_holder.h"

void PrintFilterValues(const FRSiteMapHolder& holder, const FileLocation& file);
