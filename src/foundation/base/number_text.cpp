/*
 * Turns integers into digits by repeated division, filling a buffer from its last place towards
 * the front so that the digit count need not be known beforehand. The signed forms first split a
 * value into magnitude and sign; the 32-bit decimal forms go through the 64-bit ones and let their
 * smaller result type refuse a text that is too long. IntegerText works the same way in its own
 * reusable buffer and keeps the sign just in front of the digits.
 */
#include "foundation/base/number_text.h"

#include <algorithm>

#include "foundation/base/character_class.h"

namespace {

// Digits of the magnitude from the least significant end, while the remaining value is
// non-zero or fewer than `minimumDigits` were written, then the sign.
template <std::size_t N>
ConstData<N> FormatDigits(std::uint64_t magnitude, bool negative, unsigned minimumDigits,
                          unsigned base) {
    if (minimumDigits > N) throw ConstDataCapacityExceeded();
    // One place more than N, for the sign: -1 padded to 21 digits makes 22 characters, which fit
    // here before ConstData<21> refuses them.
    char buffer[N + 1];
    char* cursor = buffer + sizeof(buffer);
    for (unsigned written = 0; magnitude != 0 || written < minimumDigits; ++written) {
        *--cursor = HexDigitChar(static_cast<unsigned>(magnitude % base));
        magnitude /= base;
    }
    if (negative) *--cursor = '-';
    return ConstData<N>(cursor, buffer + sizeof(buffer));
}

std::uint64_t Magnitude(std::int64_t value) {
    // Negated as unsigned, since the negative of INT64_MIN does not fit std::int64_t; here it
    // gives 9223372036854775808.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

ConstData<20> FormatDecimalUInt64(std::uint64_t value, unsigned minimumDigits) {
    return FormatDigits<20>(value, false, minimumDigits, 10);
}

ConstData<10> FormatDecimalUInt32(std::uint32_t value, unsigned minimumDigits) {
    return ConstData<10>(FormatDecimalUInt64(value, minimumDigits).view());
}

ConstData<21> FormatDecimalInt64(std::int64_t value, unsigned minimumDigits) {
    return FormatDigits<21>(Magnitude(value), value < 0, minimumDigits, 10);
}

ConstData<11> FormatDecimalInt32(std::int32_t value, unsigned minimumDigits) {
    return ConstData<11>(FormatDecimalInt64(value, minimumDigits).view());
}

ConstData<16> FormatHexUInt64(std::uint64_t value, unsigned minimumDigits) {
    return FormatDigits<16>(value, false, minimumDigits, 16);
}

ConstData<8> FormatHexUInt32(std::uint32_t value, unsigned minimumDigits) {
    return FormatDigits<8>(value, false, minimumDigits, 16);
}

AutoUString<UTF8> Int64ToText(std::int64_t value) {
    return AutoUString<UTF8>(FormatDecimalInt64(value, 1).view());
}

AutoUString<UTF8> FormatUInt64Text(std::uint64_t value) {
    return AutoUString<UTF8>(FormatDecimalUInt64(value, 1).view());
}

void IntegerText::Set(std::int64_t value, unsigned base) {
    SetMagnitude(Magnitude(value), value < 0, base);
}

void IntegerText::SetMagnitude(std::uint64_t magnitude, bool negative, unsigned base) {
    sign_ = negative ? '-' : magnitude != 0 ? '+' : ' ';
    showSign_ = negative;
    cursor_ = sizeof(buffer_);
    // Runs at least once, so zero gives "0". The base must be at least 2, or the magnitude would
    // not shrink.
    do {
        unsigned digit = static_cast<unsigned>(magnitude % base);
        buffer_[--cursor_] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= base;
    } while (magnitude != 0);
    // Even 64 binary digits leave the cursor at 3, so there is a place before it.
    buffer_[cursor_ - 1] = sign_;
}

void IntegerText::PadWithZeros(std::size_t width) {
    // 66 digits in the 67 places leave place 0 for the sign.
    width = std::min(width, kDigits);
    while (sizeof(buffer_) - cursor_ < width) buffer_[--cursor_] = '0';
    // The first added zero overwrote the old sign place, so the sign is written anew.
    buffer_[cursor_ - 1] = sign_;
}

std::string_view IntegerText::GetText() const noexcept {
    std::size_t begin = showSign_ ? cursor_ - 1 : cursor_;
    return std::string_view(buffer_ + begin, sizeof(buffer_) - begin);
}
