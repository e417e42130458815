/*
 * Handles dates with a time of day and a zone offset, and writes them as text. The date and time
 * fields are local to the zone, so changing the zone moves them by the difference of the offsets
 * and keeps the instant. Moves in time go through AddSeconds, which splits the count into whole
 * days for the date and a rest for the time. Comparison and difference first bring a copy of the
 * other value into this value's zone. The text functions build on one another, each advancing the
 * same output range.
 */
#include "foundation/time/date_time.h"

#include <time.h>

#include "foundation/text/internal/text_output.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Whole days (rounded towards minus infinity) and the seconds left, 0 to 86,399; no
// intermediate value leaves the range, whatever the count.
void SplitDays(std::int64_t seconds, std::int64_t& days, std::int64_t& rest) {
    days = seconds / kSecondsPerDay;
    rest = seconds % kSecondsPerDay;
    // Division rounds towards zero, so a negative rest borrows a day: -1 gives 0 and -1, then day
    // -1 and 86,399 seconds.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
}

}  // namespace

void TimeOfDay::SetFromSeconds(std::int64_t n) {
    std::int64_t days = 0;
    std::int64_t seconds = 0;
    // The days are dropped, so the time wraps around midnight: 90,061 gives 01:01:01 and -1 gives
    // 23:59:59.
    SplitDays(n, days, seconds);
    hour = static_cast<std::uint8_t>(seconds / 3600);
    minute = static_cast<std::uint8_t>(seconds / 60 % 60);
    second = static_cast<std::uint8_t>(seconds % 60);
}

ZoneOffset GetLocalZoneOffset() {
    // localtime_r is not required to read the time zone settings itself, so they are loaded first.
    tzset();
    time_t now = time(nullptr);
    struct tm local {};
    if (localtime_r(&now, &local) == nullptr) return ZoneOffset{};
    // This is the offset in force now, daylight saving time included, and may differ from that of
    // another date.
    return ZoneOffset::FromSeconds(static_cast<std::int32_t>(local.tm_gmtoff));
}

TimeInterval GetCurrentSystemTime() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The nanoseconds are left out, so the result is a whole number of seconds.
    return static_cast<TimeInterval>(now.tv_sec) * 1'000'000;
}

DateTime::DateTime(TimeInterval t, ZoneOffset z) {
    AddSeconds(t / 1'000'000);
    ConvertToZone(z);
}

DateTime DateTime::CurrentUTC() { return DateTime(GetCurrentSystemTime(), ZoneOffset{}); }

DateTime DateTime::CurrentLocal() { return DateTime(GetCurrentSystemTime(), GetLocalZoneOffset()); }

void DateTime::AddSeconds(std::int64_t seconds) {
    std::int64_t days = 0;
    std::int64_t rest = 0;
    SplitDays(seconds, days, rest);
    date.AddDays(days);
    std::int64_t timeOfDay = time.SecondsOfDay() + rest;
    // Both parts are below one day, so at most one day carries over: 23:00:00 plus 7,200 seconds
    // is 90,000, which gives 01:00:00 on the next day. SetFromSeconds drops the same day from the
    // time.
    if (timeOfDay >= kSecondsPerDay) date.AddDays(1);
    time.SetFromSeconds(timeOfDay);
}

DateTime DateTime::PlusSeconds(std::int64_t seconds) const {
    DateTime copy = *this;
    copy.AddSeconds(seconds);
    return copy;
}

void DateTime::ConvertToZone(ZoneOffset offset) {
    // Widened first, so the difference of two offsets cannot overflow. From +0100 to -0500 this
    // adds -18,000 - 3,600 = -21,600 seconds.
    AddSeconds(static_cast<std::int64_t>(offset.seconds) - zone.seconds);
    zone = offset;
}

bool DateTime::operator<(const DateTime& other) const {
    DateTime copy = other;
    // In the same zone the fields compare directly; 12:00 +0100 and 11:00 +0000 are then equal,
    // and neither is less.
    copy.ConvertToZone(zone);
    if (date.IsBefore(copy.date)) return true;
    if (!(date == copy.date)) return false;
    return time < copy.time;
}

std::int64_t DateTime::SecondsSince(const DateTime& other) const {
    DateTime copy = other;
    copy.ConvertToZone(zone);
    // The time part may be negative and the days make up for it: from 23:59:50 to 00:00:10 the
    // next day is -86,380 + 86,400 = 20.
    return (time - copy.time) + kSecondsPerDay * date.DaysBetween(copy.date);
}

TimeInterval DateTime::ToMicrosecondsSinceEpoch() const {
    std::int64_t days = date.DaysBetween(kEpochDate);
    // Local fields run ahead of UTC by the offset, so it is taken off: 01:00:00 +0100 on 1 January
    // 1970 gives 0.
    return days * 86'400'000'000 + time.SecondsOfDay() * 1'000'000 - zone.microseconds;
}

int DayOfWeekFromAbbreviation(std::string_view text) {
    for (unsigned day = 0; day < 7; ++day) {
        if (GetDayOfWeekAbbreviation(day) == text) return static_cast<int>(day);
    }
    // A text that is no weekday gives the same value as "Sun", so the result does not tell them
    // apart.
    return 0;
}

void FormatZoneOffset(ByteRange& output, ZoneOffset offset) {
    std::int64_t seconds = offset.seconds;
    text_output::PutSeparator(output, seconds < 0 ? '-' : '+');
    std::uint64_t magnitude = static_cast<std::uint64_t>(seconds < 0 ? -seconds : seconds);
    std::uint64_t hours = magnitude / 3600;
    text_output::PutDecimal(output, hours, 2);
    // Minutes left after the hours: for -12,600 seconds, 210 - 180 = 30, written as -0330. Seconds
    // below a minute are not written.
    text_output::PutDecimal(output, magnitude / 60 - 60 * hours, 2);
}

void FormatHoursMinutesSeconds(ByteRange& output, const TimeOfDay& time) {
    text_output::PutDecimal(output, time.hour, 2);
    text_output::PutSeparator(output, ':');
    text_output::PutDecimal(output, time.minute, 2);
    text_output::PutSeparator(output, ':');
    text_output::PutDecimal(output, time.second, 2);
}

ConstData<8> FormatTimeOfDay(const TimeOfDay& time) {
    return text_output::FormatFixed<8>(
        [&](ByteRange& output) { FormatHoursMinutesSeconds(output, time); });
}

void WriteDateTimeText(ByteRange& output, const DateTime& value) {
    // Assigned back so that the time follows the date instead of overwriting it.
    output = FormatRFC822Date(output, value.date);
    text_output::PutSeparator(output, ' ');
    FormatHoursMinutesSeconds(output, value.time);
    text_output::PutSeparator(output, ' ');
    FormatZoneOffset(output, value.zone);
}

DateTimeText FormatDateTime(const DateTime& value) {
    return text_output::FormatFixed<DateTimeText::kCapacity>(
        [&](ByteRange& output) { WriteDateTimeText(output, value); });
}

DateTimeText FormatTimeIntervalAsDateTime(TimeInterval instant, ZoneOffset offset) {
    return FormatDateTime(DateTime(instant, offset));
}

// The date takes 10 bytes, the space 1 and the time 8. The zone is not written, so the text shows
// the value's local time without saying where.
ConstData<19> FormatDateAndTimeOfDay(const DateTime& value) {
    return text_output::FormatFixed<19>([&](ByteRange& output) {
        text_output::PutCut(output, FormatDateISOLike(value.date).view());
        text_output::PutSeparator(output, ' ');
        FormatHoursMinutesSeconds(output, value.time);
    });
}
