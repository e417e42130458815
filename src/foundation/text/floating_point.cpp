/*
 * Parses decimal text into a double, a tolerance and range flags. ParseFloatingPoint passes texts
 * with an "n" to ParseSpecialValue; others it splits at the "e" and at the point, reading the
 * parts with TakeSign and ReadDigits. The parts are combined in long double with PowerOfTen and
 * narrowed to double once, and the flags are judged on that narrowed value.
 */
#include "foundation/text/floating_point.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "foundation/text/ascii_case.h"

namespace {

// Exponents beyond this give infinity or zero in any case; capping keeps the loops short.
constexpr long kExponentCap = 100000;

// 10^exponent by repeated squaring in extended precision, dividing for negative ones.
long double PowerOfTen(long exponent) {
    // square runs through 10^1, 10^2, 10^4 and so on, and each set bit of n takes its square: 13
    // is binary 1101, so the result is 10^1 * 10^4 * 10^8.
    long double result = 1, square = 10;
    for (unsigned long n = static_cast<unsigned long>(std::labs(exponent)); n != 0; n >>= 1) {
        if (n & 1) result *= square;
        square *= square;
    }
    return exponent < 0 ? 1 / result : result;
}

std::string_view SkipSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// Leading spaces and one "+" or "-"; answers true for "-".
bool TakeSign(std::string_view& text) {
    // The caller's view moves past the sign. Spaces after the sign remain, for the digit loops to
    // skip.
    text = SkipSpaces(text);
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return negative;
}

// count leaves out spaces, and trailingZeros is the run of zeros at the end of the digits;
// together they tell how precisely the number was written.
struct Digits {
    long double value = 0;
    long count = 0;
    long trailingZeros = 0;
    bool nonZero = false;
};

// Digits with spaces between them ignored; any other byte is malformed.
Digits ReadDigits(std::string_view text) {
    Digits digits;
    for (char byte : text) {
        if (byte == ' ') continue;
        if (byte < '0' || byte > '9') throw NotAFloatingPoint();
        digits.value = digits.value * 10 + (byte - '0');
        ++digits.count;
        // In "1200" the 2 resets the run, and the two zeros then bring it to 2.
        digits.trailingZeros = byte == '0' ? digits.trailingZeros + 1 : 0;
        digits.nonZero = digits.nonZero || byte != '0';
    }
    return digits;
}

FloatingPointResult ParseSpecialValue(std::string_view text) {
    std::string_view signed_ = SkipSpaces(text);
    // TakeSign answers false both for "+" and for no sign, so the presence of a sign is noted
    // apart: "+nan" must be refused like "-nan".
    bool hasSign = !signed_.empty() && (signed_.front() == '-' || signed_.front() == '+');
    bool negative = TakeSign(text);
    std::string_view word = SkipSpaces(text);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    FloatingPointResult result;
    result.tolerance = 1;
    if (EqualIgnoringCase(word, "inf") || EqualIgnoringCase(word, "infinity")) {
        result.value = negative ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity();
    } else if (!hasSign && EqualIgnoringCase(word, "nan")) {
        result.value = std::numeric_limits<double>::quiet_NaN();
    } else {
        throw NotAFloatingPoint();
    }
    return result;
}

}  // namespace

FloatingPointResult ParseFloatingPoint(std::string_view text) {
    if (text.find_first_of("nN") != std::string_view::npos) return ParseSpecialValue(text);

    long exponent = 0;
    bool hasExponent = false;
    std::size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, e);
    if (e != std::string_view::npos) {
        hasExponent = true;
        std::string_view exponentText = text.substr(e + 1);
        // Without this test, "1e" and "1e-" would pass the loop below with an exponent of 0.
        if (exponentText.find_first_of("0123456789") == std::string_view::npos)
            throw NotAFloatingPoint();
        bool negative = TakeSign(exponentText);
        for (char byte : exponentText) {
            if (byte == ' ') continue;
            if (byte < '0' || byte > '9') throw NotAFloatingPoint();
            // Capping at each digit keeps the product below 1000010, so an exponent of any length
            // stays within a long.
            exponent = std::min(exponent * 10 + (byte - '0'), kExponentCap);
        }
        if (negative) exponent = -exponent;
    }

    std::size_t point = mantissa.find('.');
    bool hasPoint = point != std::string_view::npos;
    std::string_view integerText = mantissa.substr(0, point);
    bool negative = TakeSign(integerText);
    Digits integer = ReadDigits(integerText);
    Digits fraction = hasPoint ? ReadDigits(mantissa.substr(point + 1)) : Digits();
    // One side of the point may be empty, as in ".5" and "7.", but not both.
    if (integer.count == 0 && fraction.count == 0) throw NotAFloatingPoint();

    // "1.25" gives 1 + 25 / 10^2.
    long double magnitude =
        (integer.value + fraction.value / PowerOfTen(fraction.count)) * PowerOfTen(exponent);
    FloatingPointResult result;
    result.value = static_cast<double>(negative ? -magnitude : magnitude);

    // The power of ten of the last digit taken as exact. "-2.5E-1" gives -1 - 1 = -2, a tolerance
    // of 0.01; "1200" gives 2, a tolerance of 100. The limit of count - 1 keeps "0" at 10^0.
    long scale = hasPoint || hasExponent
                     ? exponent - fraction.count
                     : exponent + std::min(integer.trailingZeros, integer.count - 1);
    double absolute = std::fabs(result.value);
    // The distance to the next smaller double, as the tolerance cannot be finer than the type.
    // DBL_MIN stands in at zero, where that distance is 0.
    double gap = std::max(absolute - std::nextafter(absolute, 0.0), DBL_MIN);
    result.tolerance = std::max(gap, static_cast<double>(PowerOfTen(scale)));

    // Tells a written zero such as "0.000" from "1e-400", which became zero in the conversion and
    // counts as underflow.
    bool nonZeroDigit = integer.nonZero || fraction.nonZero;
    if (!std::isfinite(result.value)) {
        result.flags = FloatingPointResult::kOverflow;
    } else if (nonZeroDigit &&
               (result.value == 0 || std::fpclassify(result.value) == FP_SUBNORMAL)) {
        result.flags = FloatingPointResult::kUnderflow;
    }
    return result;
}
