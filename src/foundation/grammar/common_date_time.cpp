/*
 * Reads a date-time of one fixed 31-character layout by position, without splitting it into
 * tokens. The length and the separators are checked first, so the fixed offsets used afterwards
 * lie inside the text. The fields are then read, checked for range and combined, and whatever does
 * not fit ends in an empty result.
 */
#include "foundation/grammar/common_date_time.h"

#include <cstddef>

#include "foundation/time/date.h"

namespace {

constexpr std::string_view kShape = "Www, DD Mon YYYY HH:MM:SS +hhmm";

// The value of the count digits at the offset, or -1 when one of them is not a digit.
int Digits(std::string_view text, std::size_t offset, std::size_t count) {
    int value = 0;
    for (std::size_t i = offset; i < offset + count; ++i) {
        // A byte below '0' wraps round to a large unsigned number, so the one comparison refuses
        // bytes on both sides of the digits.
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9) return -1;
        value = value * 10 + static_cast<int>(digit);
    }
    return value;
}

bool SeparatorsInPlace(std::string_view text) {
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char shaped = kShape[i];
        if ((shaped == ',' || shaped == ' ' || shaped == ':') && text[i] != shaped) return false;
    }
    return true;
}

}  // namespace

std::optional<DateTime> ScanCommonDateTime(std::string_view text) {
    if (text.size() != kShape.size() || !SeparatorsInPlace(text)) return std::nullopt;
    const int day = Digits(text, 5, 2);
    const int month = MonthOfAbbreviation(text.substr(8, 3));
    const int year = Digits(text, 12, 4);
    const int hour = Digits(text, 17, 2);
    const int minute = Digits(text, 20, 2);
    const int second = Digits(text, 23, 2);
    const char sign = text[26];
    const int zone = Digits(text, 27, 4);
    if (day < 0 || month == 0 || year < 0 || hour < 0 || minute < 0 || second < 0 || zone < 0 ||
        (sign != '+' && sign != '-')) {
        return std::nullopt;
    }
    // A zone past a day is refused by the time language, which is left to say so.
    if (zone / 100 > 23 || zone % 100 > 59) return std::nullopt;
    const Date date{static_cast<std::uint8_t>(day), month, static_cast<std::uint32_t>(year)};
    const TimeOfDay time{static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                         static_cast<std::uint8_t>(second)};
    // The weekday is computed only for a valid date, since || stops at the first failure.
    if (!date.IsValid() || !time.IsValid() ||
        GetDayOfWeekAbbreviation(static_cast<unsigned>(date.DayOfWeek())) != text.substr(0, 3)) {
        return std::nullopt;
    }
    // The sign covers hours and minutes alike: "-0530" gives zone 530, 5 * 3600 + 30 * 60 = 19800,
    // hence -19800 seconds.
    const std::int32_t seconds = zone / 100 * 3600 + zone % 100 * 60;
    return DateTime(date, time, ZoneOffset::FromSeconds(sign == '-' ? -seconds : seconds));
}
