#pragma once
// A hand-written reader for the one date-time shape that file lists and archives write,
// "Tue, 01 Jan 2019 00:00:00 +0000": the weekday and month spelt as written, two-digit
// day, four-digit year, "+hhmm" or "-hhmm". It gives the value the time language gives
// for such a text, or nothing for any other text (another spelling or spacing, a value
// out of range, a weekday that does not match), which the time language then reads or
// refuses. Never throws; safe from any thread.

#include <optional>
#include <string_view>

#include "foundation/time/date_time.h"

std::optional<DateTime> ScanCommonDateTime(std::string_view text);
