#pragma once
// Reading date-times in the style of RFC 822 and RFC 1123 ("Sun, 06 Nov 1994 08:49:37
// GMT"): a full date-time that must carry a zone, a date-time read in a given zone, a
// date alone, and a time of day alone. Words match without regard to case; a two-digit
// year is taken in the 1900s. Safe to call from several threads at once. Failures:
// ParsingFailure for text outside the language (a zone "+hhmm" past 23 hours or 59
// minutes included), or one of the InvalidTime classes.

#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/time/date_time.h"

class InvalidTime : public DebuggableException {};
class NoSuchDate : public InvalidTime {};
class NoSuchTimeOfDay : public InvalidTime {};
class NoTimeZone : public InvalidTime {};
class WrongDayOfWeek : public InvalidTime {};

// NoTimeZone when the text has no zone ("+hhmm", "-hhmm" or a zone name).
DateTime ParseTime(std::string_view text);
// A text with a zone is converted into the given zone; a text without one is taken
// as it stands, in the given zone.
DateTime ParseTimeInZone(std::string_view text, ZoneOffset zone);
Date ParseDate(std::string_view text);
TimeOfDay ParseTimeOfDay(std::string_view text);
