#pragma once
// Removal of old tool logs and debug logs from the tool folder by age. `now` is the
// current UTC time in microseconds since 1970 (GetCurrentSystemTime), given by the
// caller so that the age is measured against a clock it controls. A retention of 0
// days (or less) keeps every file; one reaching back past the start of the calendar
// (0000-01-01), however many days it names, keeps every file written since. Failures to
// delete or move a file leave as FileIOError subclasses; files handled before the failure
// stay handled. Main thread.

#include <cstdint>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/time/date_time.h"

// Deletes "{stem}_*.log" files last written more than `days` days before now.
void RotateToolLogs(const FileLocation& toolFolder, std::string_view programPath, std::int32_t days,
                    TimeInterval now);

// Moves a debug log last written on an earlier local day than now's to
// "FerrioDebugOutYYYYMMDD.txt" (replacing a file of that name), then deletes
// "FerrioDebugOut*.txt" files last written more than `days` days before now.
void RotateDebugLogs(const FileLocation& toolFolder, std::int32_t days, TimeInterval now);
