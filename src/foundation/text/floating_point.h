#pragma once
// Parsing of decimal floating-point text with the tolerance that its written precision
// implies ("1200" is good to 100, "1.25" to 0.01) and flags for values that a double
// cannot represent. Malformed text throws NotAFloatingPoint. Stateless; any thread.

#include <string_view>

#include "foundation/base/debuggable_exception.h"

class NotAFloatingPoint : public DebuggableException {};

struct FloatingPointResult {
    // Bit 0: not representable as a normal double; bit 1: underflow; bit 2: overflow.
    static constexpr unsigned kUnderflow = 3;
    static constexpr unsigned kOverflow = 5;

    double value = 0;
    double tolerance = 0;
    unsigned flags = 0;
};

// Spaces may stand around the sign and between digits. A text holding "n" or "N" must be
// "inf", "infinity" (with an optional sign) or "nan", in any case.
FloatingPointResult ParseFloatingPoint(std::string_view text);
