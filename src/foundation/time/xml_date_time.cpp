#include "foundation/time/xml_date_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "foundation/base/character_class.h"
#include "foundation/text/numerals.h"

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

// The decimal number at a fixed position; a field cut short by the end of the text is
// read as far as it goes, and so fails as no numeral.
std::uint32_t Field(std::string_view text, std::size_t position, std::size_t length) {
    return ParseDecimalUInt32(text.substr(std::min(position, text.size()), length));
}

std::string_view Rest(std::string_view text, std::size_t position) {
    return text.substr(std::min(position, text.size()));
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Microseconds of a fraction's digits (at most seven are read), truncated.
std::int64_t FractionMicroseconds(std::string_view digits) {
    std::string_view read = digits.substr(0, 7);
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < read.size(); ++i) scale *= 10;
    return static_cast<std::int64_t>(ParseDecimalUInt32(read)) * kMicrosecondsPerSecond / scale;
}

// 0000-01-01T00:00:00Z, 719,528 days before the epoch: the first instant a date can show.
constexpr TimeInterval kFirstInstant = std::int64_t{-719'528} * 86'400 * kMicrosecondsPerSecond;

// The zone of an XML date-time, from the text after the seconds and their fraction,
// in microseconds east of UTC: "Z" or a zero offset anywhere, "+hh:mm" or "-hh:mm" as
// the whole rest, otherwise none, which is local time.
TimeInterval ZoneOffsetMicroseconds(std::string_view rest) {
    if (Contains(rest, "Z") || Contains(rest, "+00:00") || Contains(rest, "-00:00")) return 0;
    if (rest.size() == 6 && rest.find_first_of("+-") != std::string_view::npos) {
        std::int64_t offset = (std::int64_t{Field(rest, 1, 2)} * 3600 + Field(rest, 4, 2) * 60) *
                              kMicrosecondsPerSecond;
        if (rest.front() == '+') return offset;
        if (rest.front() == '-') return -offset;
        return 0;
    }
    return GetLocalZoneOffset().microseconds;
}

const char kDurationError[] = "Could not convert XMLDuration to TimeInterval";
const char kOverflowError[] =
    "Could not convert XMLDuration to TimeInterval due to integer overflow.";

[[noreturn]] void FailDuration(std::string_view message = kDurationError) {
    throw ExceptionPL(UTF8Message{message});
}

// The reading state of an XML duration, fed one character at a time.
class XMLDurationParser {
public:
    void Receive(char c);
    TimeInterval Finish() const;

private:
    bool Allowed(char c) const { return allowed_.find(c) != std::string::npos; }
    void Disallow(std::string_view characters) {
        for (char c : characters) {
            if (std::size_t at = allowed_.find(c); at != std::string::npos) allowed_.erase(at, 1);
        }
    }
    // A designator takes the number read before it.
    std::uint32_t TakeNumber() {
        if (!haveDigits_) FailDuration();
        std::uint32_t number = number_;
        number_ = 0;
        scale_ = 1;
        haveDigits_ = false;
        return number;
    }

    std::string allowed_ = "-P";
    bool digitsAllowed_ = false;
    bool haveDigits_ = false;
    std::uint32_t number_ = 0;
    // 10 to the number's digit count; held at 10^7, beyond which any count is too fine.
    std::uint64_t scale_ = 1;
    std::uint32_t wholeSeconds_ = 0;
    bool fractionBegun_ = false;
    bool componentSeen_ = false;
    bool negative_ = false;
    std::optional<std::uint32_t> days_;
    std::optional<std::uint32_t> hours_;
    std::optional<std::uint32_t> minutes_;
    std::optional<std::uint32_t> seconds_;
    std::optional<std::uint32_t> microseconds_;
};

void XMLDurationParser::Receive(char c) {
    bool digit = GetAsciiDigitSet().Contains(c);
    if (!Allowed(c) && !(digitsAllowed_ && digit)) FailDuration();
    if (digit) {
        std::uint64_t number = std::uint64_t{number_} * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > UINT32_MAX) FailDuration(kOverflowError);
        number_ = static_cast<std::uint32_t>(number);
        scale_ = std::min<std::uint64_t>(scale_ * 10, 10'000'000);
        haveDigits_ = true;
        return;
    }
    switch (c) {
        case '-':
            negative_ = true;
            Disallow("-");
            break;
        case 'P':
            digitsAllowed_ = true;
            allowed_ = "DT";
            break;
        case 'D':
            days_ = TakeNumber();
            componentSeen_ = true;
            digitsAllowed_ = false;
            Disallow("D");
            break;
        case 'T':
            if (haveDigits_) FailDuration();
            componentSeen_ = false;
            digitsAllowed_ = true;
            allowed_ = "HM.S";
            break;
        case 'H':
            hours_ = TakeNumber();
            componentSeen_ = true;
            Disallow("H");
            break;
        case 'M':
            minutes_ = TakeNumber();
            componentSeen_ = true;
            Disallow("HM");
            break;
        case '.':
            wholeSeconds_ = TakeNumber();
            fractionBegun_ = true;
            Disallow("HM.");
            break;
        case 'S': {
            std::uint64_t scale = scale_;
            std::uint32_t number = TakeNumber();
            if (!fractionBegun_) {
                seconds_ = number;
            } else {
                seconds_ = wholeSeconds_;
                if (scale > 1'000'000) {
                    FailDuration(
                        "Could not convert XMLDuration to TimeInterval: cannot handle more than "
                        "microsecond precision.");
                }
                microseconds_ = static_cast<std::uint32_t>(1'000'000 / scale * number);
            }
            componentSeen_ = true;
            fractionBegun_ = false;
            digitsAllowed_ = false;
            allowed_.clear();
            break;
        }
        default:
            FailDuration();
    }
}

TimeInterval XMLDurationParser::Finish() const {
    if (haveDigits_ || fractionBegun_ || !componentSeen_) FailDuration();
    // Unsigned arithmetic, checked at every step; a negative duration reaches one
    // microsecond further than a positive one.
    const std::uint64_t limit =
        std::uint64_t{INT64_MAX} + (negative_ ? std::uint64_t{1} : std::uint64_t{0});
    const std::pair<std::uint32_t, std::uint64_t> parts[] = {
        {days_.value_or(0), 86'400'000'000}, {hours_.value_or(0), 3'600'000'000},
        {minutes_.value_or(0), 60'000'000},  {seconds_.value_or(0), 1'000'000},
        {microseconds_.value_or(0), 1},
    };
    std::uint64_t total = 0;
    for (const auto& [count, unit] : parts) {
        if (!CanMultiplyUInt64(count, unit) || count * unit > limit - total)
            FailDuration(kOverflowError);
        total += count * unit;
    }
    return static_cast<TimeInterval>(negative_ ? 0 - total : total);
}

}  // namespace

TimeInterval ParseXMLDateTime(std::string_view text) {
    if (!text.empty() && text.front() == '-') throw InvalidDateTimeNegativeYear();
    if (text.size() < 19) throw InvalidDateTimeString();
    Date date;
    date.year = Field(text, 0, 4);
    date.month = static_cast<std::int32_t>(Field(text, 5, 2));
    if (date.month < 1 || date.month > 12) throw InvalidDateTimeString();
    date.day = static_cast<std::uint8_t>(Field(text, 8, 2));
    std::int64_t hour = Field(text, 11, 2);
    std::int64_t minute = Field(text, 14, 2);
    std::int64_t second = Field(text, 17, 2);
    // Four-digit years and two-digit fields keep every step far inside 64 bits.
    TimeInterval value =
        (((date.DaysBetween(kEpochDate) * 24 + hour) * 60 + minute) * 60 + second) *
        kMicrosecondsPerSecond;

    std::string_view rest = Rest(text, 19);
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        std::string_view fraction = rest.substr(0, rest.find_first_of("-+Z"));
        if (!fraction.empty()) value += FractionMicroseconds(fraction);
        rest.remove_prefix(fraction.size());
    }
    value -= ZoneOffsetMicroseconds(rest);
    // Day 0 of January and the zones count below year 0, where no date has a year number.
    if (value < kFirstInstant) throw InvalidDateTimeString();
    return value;
}

Date ParseXMLDate(std::string_view text) {
    Date date;
    date.year = Field(text, 0, 4);
    date.month = static_cast<std::int32_t>(Field(text, 5, 2));
    date.day = static_cast<std::uint8_t>(Field(text, 8, 2));
    return date;
}

TimeInterval ParseXMLDuration(std::string_view text) {
    XMLDurationParser parser;
    for (char c : text) parser.Receive(c);
    return parser.Finish();
}
