#pragma once
// Readers of the XML Schema forms found in content items: the date-time
// "1994-11-06T08:49:37Z" (an instant; without a zone it is local time), the date
// "1994-11-06" and the duration "P1DT2H3M4.5S". Fields sit at fixed positions and must
// be decimal digits: anything else throws NotANumeral. Stateless; any thread.

#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/time/date.h"
#include "foundation/time/date_time.h"

class InvalidDateTimeNegativeYear : public DebuggableException {};
class InvalidDateTimeString : public DebuggableException {};

// Microseconds since 1970-01-01 00:00:00 UTC. InvalidDateTimeNegativeYear for a leading
// "-"; InvalidDateTimeString for a text under 19 bytes, a month outside 1-12, or an
// instant before 0000-01-01T00:00:00Z, which no date can show. Day, hour, minute and
// second are not range-checked: they count arithmetically (day 0 is the day before 1).
TimeInterval ParseXMLDateTime(std::string_view text);
// Year, month and day from the first ten bytes, without range checks.
Date ParseXMLDate(std::string_view text);
// ["-"] "P" [n "D"] ["T" [n "H"] [n "M"] [n ["." digits] "S"]], at least one component,
// at most microsecond precision. Throws ExceptionPL "Could not convert XMLDuration to
// TimeInterval" (with the cause for a number past 32 bits, a total past the signed 64
// bits of microseconds, or a finer precision).
TimeInterval ParseXMLDuration(std::string_view text);
