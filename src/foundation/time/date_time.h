#pragma once
// Instants and date-time values. TimeInterval counts microseconds: instants since
// 1970-01-01 00:00:00 UTC, and durations. DateTime is a calendar date, a time of day
// in whole seconds and the zone offset in which it is shown; it denotes the instant
// (date and time) - (offset). Values only, copied freely. No validation on construction;
// IsValid tells; a move past either end of the calendar holds the date there
// (Date::AddDays). The text forms throw DataOverflow when a separator finds no room.

#include <compare>
#include <cstdint>
#include <string_view>

#include "foundation/base/const_data.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/time/date.h"

using TimeInterval = std::int64_t;

struct TimeOfDay {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    bool IsValid() const { return hour <= 23 && minute < 60 && second < 60; }
    // Takes n modulo 86,400 and splits it into hour, minute and second.
    void SetFromSeconds(std::int64_t n);
    std::int64_t SecondsOfDay() const { return (hour * 60 + minute) * 60 + second; }
    friend std::strong_ordering operator<=>(const TimeOfDay&, const TimeOfDay&) = default;
    // The difference in seconds.
    friend std::int64_t operator-(const TimeOfDay& a, const TimeOfDay& b) {
        return a.SecondsOfDay() - b.SecondsOfDay();
    }
};

// Seconds east of UTC, and the same offset in microseconds.
struct ZoneOffset {
    std::int32_t seconds = 0;
    TimeInterval microseconds = 0;

    static ZoneOffset FromSeconds(std::int32_t seconds) {
        return ZoneOffset{seconds, static_cast<TimeInterval>(seconds) * 1'000'000};
    }
};

// The machine's current offset from UTC, daylight saving included, as the TZ setting
// and the zone database give it now.
ZoneOffset GetLocalZoneOffset();
// The current UTC time in whole seconds (as microseconds since 1970).
TimeInterval GetCurrentSystemTime();

struct DateTime {
    Date date;
    TimeOfDay time;
    ZoneOffset zone;

    DateTime() = default;
    DateTime(const Date& d, const TimeOfDay& t, ZoneOffset z) : date(d), time(t), zone(z) {}
    // The instant t (whole seconds, truncated towards zero) shown at offset z.
    DateTime(TimeInterval t, ZoneOffset z);

    static DateTime CurrentUTC();
    static DateTime CurrentLocal();

    void AddSeconds(std::int64_t seconds);
    DateTime PlusSeconds(std::int64_t seconds) const;
    // Shows the same instant at another offset.
    void ConvertToZone(ZoneOffset offset);
    // Compare instants, whatever the offsets.
    bool operator<(const DateTime& other) const;
    std::int64_t SecondsSince(const DateTime& other) const;
    bool IsValid() const { return date.IsValid() && time.IsValid(); }
    TimeInterval ToMicrosecondsSinceEpoch() const;
};

// 0 for "Sun" to 6 for "Sat", compared exactly; any other text gives 0 too.
int DayOfWeekFromAbbreviation(std::string_view text);

// "+hhmm" or "-hhmm".
void FormatZoneOffset(ByteRange& output, ZoneOffset offset);
// "hh:mm:ss".
void FormatHoursMinutesSeconds(ByteRange& output, const TimeOfDay& time);
ConstData<8> FormatTimeOfDay(const TimeOfDay& time);
// "Wed, 02 Oct 2002 13:00:00 +0000".
void WriteDateTimeText(ByteRange& output, const DateTime& value);
// The longest text WriteDateTimeText writes: every field as wide as its type allows, so
// that no value is ever cut.
inline constexpr std::string_view kWidestDateTimeText =
    "Mon, 255 Jan 4294967295 255:255:255 -59652314";
using DateTimeText = ConstData<kWidestDateTimeText.size()>;
DateTimeText FormatDateTime(const DateTime& value);
DateTimeText FormatTimeIntervalAsDateTime(TimeInterval instant, ZoneOffset offset);
// "2002-10-02 13:00:00", without the offset.
ConstData<19> FormatDateAndTimeOfDay(const DateTime& value);
