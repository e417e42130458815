#pragma once
// Time intervals as text ("2 days", "01:30:00", "1 day, 12:00:00", "-1.5 days"), read
// into and written from TimeInterval microseconds. A value beyond the range is held to
// the largest or smallest TimeInterval. Safe to call from several threads at once.

#include <optional>
#include <string_view>

#include "foundation/base/const_data.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/time/date_time.h"

// Throws ParsingFailure for text outside the language, the empty text included.
TimeInterval ParseTimeInterval(std::string_view text);
// The interval of a header field, or no value when the text does not read.
[[nodiscard]] std::optional<TimeInterval> ParseTimeIntervalHeader(std::string_view text);

// "-1 day, 00:00:00.000001": days, then hh:mm:ss, then a fraction of three or six digits
// when there is one. A '-', ':' or '.' without room throws DataOverflow; digits and
// words are cut to the room left.
void FormatTimeInterval(ByteRange& output, TimeInterval interval);
// The same text, at most 33 bytes.
ConstData<33> FormatTimeIntervalText(TimeInterval interval);
