#pragma once
// Whether the download filter selects one Mendule record. A field passes when the record
// has no value for it, the filter names no value for it, or the record's value contains
// one of the named values (byte-exact); all fields must pass, corrupt and superseded
// Mendules need their include flag, and a cut-off needs a modification time not before
// it. Verbose writes the steps of the decision on "debug". Main thread; never throws
// but for allocation.

#include "history/filters/mendule_filter.h"
#include "history/urls/verbosity.h"
#include "model/records/mendule_record.h"

[[nodiscard]] bool MatchesFilter(const MenduleRecord& mendule, const MenduleFilter& filter,
                                 Verbosity verbosity);
