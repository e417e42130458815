/*
 * Formats decimal text by working on its digit characters, without converting to a numeric type,
 * so long numbers lose no precision. ReadUserNumberFormat collects the locale's conventions, and
 * FormatNumber validates, rounds, groups and signs the text. FormatLocaleNumber joins the two and
 * falls back to its input when either gives nothing.
 */
#include "data/encodings/locale_number.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "data/encodings/stream_transcoder.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// glibc gives group sizes as bytes, the last repeating, CHAR_MAX ending the grouping.
unsigned GroupingNumber(const char* sizes) {
    unsigned number = 0;
    for (; *sizes != 0 && *sizes != CHAR_MAX; ++sizes) {
        // Sizes 3 and 2 become 32. A size outside 1 to 9 is skipped, because GroupDigits reads one
        // decimal digit per group.
        if (*sizes >= 1 && *sizes <= 9) number = number * 10 + static_cast<unsigned>(*sizes);
    }
    return number;
}

// Inserts separators into the integer digits as the grouping number says.
std::string GroupDigits(std::string_view digits, const NumberFormat& format) {
    std::string sizes = std::to_string(format.grouping);
    if (format.grouping == 0 || format.thousandSeparator.empty()) return std::string(digits);
    std::string reversed;
    std::size_t sizeIndex = 0;
    std::size_t inGroup = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        std::size_t groupSize = static_cast<std::size_t>(sizes[sizeIndex] - '0');
        // The check comes before the next digit is added, so a separator is written only when more
        // digits follow: 999 gets none. With grouping 32, 123456789 splits from the right into
        // 789, 56, 34 and 12.
        if (inGroup == groupSize) {
            // The separator goes in backwards because the final reversal works on bytes; a
            // multi-byte separator would otherwise come out scrambled.
            reversed.append(format.thousandSeparator.rbegin(), format.thousandSeparator.rend());
            inGroup = 0;
            if (sizeIndex + 1 < sizes.size()) ++sizeIndex;
        }
        reversed.push_back(digits[i]);
        ++inGroup;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

// Adds one unit in the last place of a digit string; returns false on a carry out.
bool Increment(std::string& digits) {
    // "199" becomes "200", while "99" becomes "00" and reports the carry. An empty string also
    // reports a carry, which passes rounding straight to the integer when there are no decimals.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

}  // namespace

std::optional<NumberFormat> ReadUserNumberFormat(unsigned numberOfDecimals) {
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        if (locale == static_cast<locale_t>(0)) return std::nullopt;
    }
    // The locale supplies just the separators and grouping; leadingZero and negativeOrder keep
    // their defaults.
    NumberFormat format;
    format.numberOfDecimals = numberOfDecimals;
    // These strings belong to the locale object, so they are copied into the format before
    // freelocale.
    format.decimalSeparator = nl_langinfo_l(RADIXCHAR, locale);
    format.thousandSeparator = nl_langinfo_l(THOUSEP, locale);
    format.grouping = GroupingNumber(nl_langinfo_l(GROUPING, locale));
    bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    if (!utf8 && !(IsAscii(format.decimalSeparator) && IsAscii(format.thousandSeparator))) {
        return std::nullopt;
    }
    return format;
}

std::optional<std::string> FormatNumber(std::string_view number, const NumberFormat& format) {
    bool negative = !number.empty() && number.front() == '-';
    if (negative) number.remove_prefix(1);
    std::size_t point = number.find('.');
    std::string integer(number.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view()
                                                         : number.substr(point + 1));
    // One side of the point may be empty, as in ".25" or "0.", but not both.
    if (integer.empty() && fraction.empty()) return std::nullopt;
    if (!std::all_of(integer.begin(), integer.end(), IsDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), IsDigit)) {
        return std::nullopt;
    }

    // The first dropped digit decides the rounding, so it is read before resize cuts it off.
    bool roundUp =
        fraction.size() > format.numberOfDecimals && fraction[format.numberOfDecimals] >= '5';
    fraction.resize(format.numberOfDecimals, '0');
    // The order of the tests carries leftwards: 999.995 with two decimals turns "99" into "00",
    // then "999" into "000", and the inserted 1 makes 1000.00.
    if (roundUp && !Increment(fraction) && !Increment(integer)) integer.insert(0, "1");
    // For all zeros the search returns npos, and min turns that into the full length, leaving the
    // integer empty. Stripping must precede grouping, or 0042 would gain a separator.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    // The leading zero is a choice only before a fraction: a number shows one digit at least.
    if (integer.empty() && (format.leadingZero || fraction.empty())) integer = "0";

    std::string text = GroupDigits(integer, format);
    if (!fraction.empty()) text += format.decimalSeparator + fraction;
    if (!negative) return text;
    switch (format.negativeOrder) {
        case 0:
            return "(" + text + ")";
        case 2:
            return "- " + text;
        case 3:
            return text + "-";
        case 4:
            return text + " -";
        default:
            return "-" + text;
    }
}

std::string FormatLocaleNumber(std::string_view asciiDigits, unsigned numberOfDecimals) {
    AsciiToUTF8(asciiDigits);  // refuses bytes of 128 or more with InvalidTextEncoding
    std::optional<NumberFormat> format = ReadUserNumberFormat(numberOfDecimals);
    // Either step may give nothing, and both cases end in the unchanged input.
    std::optional<std::string> text = format ? FormatNumber(asciiDigits, *format) : std::nullopt;
    return text ? *text : std::string(asciiDigits);
}

std::string FormatLocaleInteger(std::uint64_t value) {
    return FormatLocaleNumber(std::to_string(value), 0);
}
