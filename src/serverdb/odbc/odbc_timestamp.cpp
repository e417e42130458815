/*
 * Copies fields between DateTime and the ODBC structure. Values bound for ODBC are range-checked
 * first, and the microsecond path gets the same check by building a DateTime with a zero offset;
 * values coming from ODBC are taken over unchecked.
 */
#include "serverdb/odbc/odbc_timestamp.h"

SQL_TIMESTAMP_STRUCT SQLTimestampFromDateTime(const DateTime& value) {
    if (!value.IsValid() || value.date.year < 1815 || value.date.year > 9999 ||
        value.date.month > 12 || value.date.day > 31) {
        throw InvalidSQLTimeStampError();
    }
    SQL_TIMESTAMP_STRUCT result{};
    // The check above caps the year at 9999, which fits the signed 16-bit SQLSMALLINT.
    result.year = static_cast<SQLSMALLINT>(value.date.year);
    result.month = static_cast<SQLUSMALLINT>(value.date.month);
    result.day = value.date.day;
    result.hour = value.time.hour;
    result.minute = value.time.minute;
    result.second = value.time.second;
    result.fraction = 0;
    return result;
}

DateTime DateTimeFromSQLTimestamp(const SQL_TIMESTAMP_STRUCT& value) {
    DateTime result;
    result.date.year = static_cast<std::uint32_t>(value.year);
    result.date.month = value.month;
    result.date.day = static_cast<std::uint8_t>(value.day);
    result.time.hour = static_cast<std::uint8_t>(value.hour);
    result.time.minute = static_cast<std::uint8_t>(value.minute);
    result.time.second = static_cast<std::uint8_t>(value.second);
    return result;
}

SQL_TIMESTAMP_STRUCT SQLTimestampFromMicroseconds(TimeInterval instant) {
    return SQLTimestampFromDateTime(DateTime(instant, ZoneOffset{}));
}
