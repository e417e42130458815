#pragma once
// The line of the job debug trace: "At hh:mm:ss +hhmm {text}" and a line feed, with the
// time of day and zone offset of the given local time. Pure.

#include <string>
#include <string_view>

#include "foundation/time/date_time.h"

[[nodiscard]] std::string FormatJobTraceLine(const DateTime& local, std::string_view text);
