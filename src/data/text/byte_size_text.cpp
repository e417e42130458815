/*
 * Reads the leading digits as a floating-point number, scales it by the unit in the last two
 * characters and range-checks it before converting to an integer.
 */
#include "data/text/byte_size_text.h"

#include <cmath>
#include <limits>

#include "foundation/base/character_class.h"
#include "foundation/text/floating_point.h"

std::uint64_t ParseByteSize(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && GetAsciiDigitSet().Contains(text[digits])) ++digits;
    if (digits == 0) return 0;
    // A double rounds large counts: 18446744073709551615 becomes 2^64 and so takes the
    // largest-count return below.
    double value = ParseFloatingPoint(text.substr(0, digits)).value;
    if (text.size() > 2) {
        static constexpr std::string_view kUnits[] = {"KB", "MB", "GB", "TB"};
        std::string_view suffix = text.substr(text.size() - 2);
        double factor = 1;
        for (std::string_view unit : kUnits) {
            // Grows once per unit tried, so "7 TB" reaches 1024^4 and gives 7696581394432.
            factor *= 1024;
            if (suffix == unit) {
                value *= factor;
                break;
            }
        }
    }
    // 2^64 and above do not convert; they stand for the largest count.
    if (!(value < 18446744073709551616.0)) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}
