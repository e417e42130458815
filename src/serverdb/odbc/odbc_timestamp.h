#pragma once
// Between the ODBC timestamp structure and DateTime. The zone offset is not applied:
// the server keeps UTC, and callers pass UTC date-times. Pure functions.

#include <sql.h>

#include "foundation/base/debuggable_exception.h"
#include "foundation/time/date_time.h"

// A date-time that is invalid or outside the years 1815 to 9999.
class InvalidSQLTimeStampError : public DebuggableException {};

[[nodiscard]] SQL_TIMESTAMP_STRUCT SQLTimestampFromDateTime(const DateTime& value);
// The fraction is dropped; the offset is 0.
[[nodiscard]] DateTime DateTimeFromSQLTimestamp(const SQL_TIMESTAMP_STRUCT& value);
// The instant (microseconds since 1970, UTC) as a timestamp.
[[nodiscard]] SQL_TIMESTAMP_STRUCT SQLTimestampFromMicroseconds(TimeInterval instant);
