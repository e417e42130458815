/*
 * Reads decimal and hexadecimal numerals with exact overflow detection. ScanUInt64 does the digit
 * work in 64 bits, and the signed and 32-bit functions narrow its result with range checks of
 * their own. The throwing parsers turn a failed status into an exception.
 * ParseDecimalUInt32IgnoringSpaces has its own loop, because it skips blanks and answers 0 on
 * failure.
 */
#include "foundation/text/numerals.h"

#include "foundation/base/character_class.h"

namespace {

template <unsigned Base>
NumeralStatus ScanUInt64(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return NumeralStatus::NotANumeral;
    const CharacterClass& digits = Base == 16 ? GetAsciiHexDigitSet() : GetAsciiDigitSet();
    // The caller's variable is the accumulator, so a later failure leaves a partial number in it.
    value = 0;
    for (char byte : text) {
        if (!CanMultiplyUInt64(value, Base)) return NumeralStatus::TooLarge;
        value *= Base;
        if (!digits.Contains(byte)) return NumeralStatus::NotANumeral;
        unsigned digit = HexDigitValue(byte);
        // At the limit, 1844674407370955161 * 10 still fits and leaves room for 5: a last digit of
        // 5 gives 2^64 - 1, and 6 gives TooLarge.
        if (!CanAddUInt64(value, digit)) return NumeralStatus::TooLarge;
        value += digit;
    }
    return NumeralStatus::Ok;
}

std::uint32_t Checked32(NumeralStatus status, std::uint64_t value) {
    if (status == NumeralStatus::NotANumeral) throw NotANumeral();
    if (status == NumeralStatus::TooLarge || value > UINT32_MAX) throw NumeralTooLarge();
    return static_cast<std::uint32_t>(value);
}

// The magnitude of the lowest signed 64-bit value, one more than that of the highest.
constexpr std::uint64_t kTwoToThe63 = std::uint64_t{1} << 63;

}  // namespace

NumeralStatus ScanDecimalUInt64(std::string_view text, std::uint64_t& value) {
    return ScanUInt64<10>(text, value);
}

NumeralStatus ScanHexUInt64(std::string_view text, std::uint64_t& value) {
    return ScanUInt64<16>(text, value);
}

NumeralStatus ScanDecimalInt64(std::string_view text, std::int64_t& value) {
    if (text.empty()) return NumeralStatus::NotANumeral;
    bool negative = text[0] == '-';
    // A sign alone leaves an empty text, and a second sign is not a digit; the scan refuses both.
    if (negative || text[0] == '+') text.remove_prefix(1);
    std::uint64_t magnitude;
    NumeralStatus status = ScanDecimalUInt64(text, magnitude);
    if (status != NumeralStatus::Ok) return status;
    if (magnitude > kTwoToThe63 || (!negative && magnitude == kTwoToThe63))
        return NumeralStatus::TooLarge;
    // Negating while unsigned avoids signed overflow: 0 - 2^63 wraps to 2^63, whose bits are those
    // of -2^63.
    value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return NumeralStatus::Ok;
}

NumeralStatus TryParseDecimalUInt32(std::string_view text, std::uint32_t& value) {
    std::uint64_t wide;
    NumeralStatus status = ScanDecimalUInt64(text, wide);
    if (status == NumeralStatus::Ok && wide > UINT32_MAX) status = NumeralStatus::TooLarge;
    if (status == NumeralStatus::Ok) value = static_cast<std::uint32_t>(wide);
    return status;
}

std::uint32_t ParseDecimalUInt32(std::string_view text) {
    // The zero is needed: on empty text the scan returns without writing, yet the value is still
    // passed to Checked32.
    std::uint64_t value = 0;
    NumeralStatus status = ScanDecimalUInt64(text, value);
    return Checked32(status, value);
}

std::uint32_t ParseHexUInt32(std::string_view text) {
    std::uint64_t value = 0;
    NumeralStatus status = ScanHexUInt64(text, value);
    return Checked32(status, value);
}

std::uint64_t ParseDecimalUInt64(std::string_view text) {
    std::uint64_t value = 0;
    NumeralStatus status = ScanDecimalUInt64(text, value);
    if (status == NumeralStatus::NotANumeral) throw NotANumeral();
    if (status == NumeralStatus::TooLarge) throw NumeralTooLarge();
    return value;
}

std::uint32_t ParseDecimalUInt32Or(std::string_view text, std::uint32_t defaultValue) {
    std::uint32_t value = defaultValue;
    // The status can be dropped, because a failure leaves the default in place.
    TryParseDecimalUInt32(text, value);
    return value;
}

std::uint32_t ParseDecimalUInt32IgnoringSpaces(std::string_view text) {
    std::uint64_t value = 0;
    for (char byte : text) {
        if (byte == ' ') continue;
        if (byte < '0' || byte > '9') return 0;
        value = value * 10 + static_cast<unsigned>(byte - '0');
        // Checking after each digit keeps the value within 32 bits, so the next multiplication by
        // 10 cannot overflow 64.
        if (value > UINT32_MAX) return 0;
    }
    return static_cast<std::uint32_t>(value);
}
