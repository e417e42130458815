#pragma once
// Numbers as text: decimal and lower-case hexadecimal digits into fixed-capacity texts,
// padded with zeros to a minimum digit count m (the sign is not counted; m = 0 turns
// zero into the empty text). A width that does not fit throws
// ConstDataCapacityExceeded. IntegerText converts in any base from 2 to 36.
// Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/base/const_data.h"

ConstData<20> FormatDecimalUInt64(std::uint64_t value, unsigned minimumDigits);
ConstData<10> FormatDecimalUInt32(std::uint32_t value, unsigned minimumDigits);
ConstData<21> FormatDecimalInt64(std::int64_t value, unsigned minimumDigits);
ConstData<11> FormatDecimalInt32(std::int32_t value, unsigned minimumDigits);
ConstData<16> FormatHexUInt64(std::uint64_t value, unsigned minimumDigits);
ConstData<8> FormatHexUInt32(std::uint32_t value, unsigned minimumDigits);

AutoUString<UTF8> Int64ToText(std::int64_t value);
AutoUString<UTF8> FormatUInt64Text(std::uint64_t value);

// Digits written backwards from the end of a 66-character buffer, least significant
// first ("0" for zero); digit values from 10 up are "a", "b", .... The sign character is
// "-" for a negative value, "+" for any other non-zero value and a blank for zero; only
// "-" is shown.
class IntegerText {
public:
    IntegerText() = default;

    void Set(std::uint8_t value, unsigned base) { SetMagnitude(value, false, base); }
    void Set(std::uint16_t value, unsigned base) { SetMagnitude(value, false, base); }
    void Set(std::uint32_t value, unsigned base) { SetMagnitude(value, false, base); }
    void Set(std::uint64_t value, unsigned base) { SetMagnitude(value, false, base); }
    void Set(std::int64_t value, unsigned base);

    // Writes "0" in front of the digits until there are at least `width` (at most 66).
    void PadWithZeros(std::size_t width);
    std::string_view GetText() const noexcept;
    char SignCharacter() const noexcept { return sign_; }

private:
    static constexpr std::size_t kDigits = 66;
    void SetMagnitude(std::uint64_t magnitude, bool negative, unsigned base);

    // The sign character stays in the place just before the digits.
    char buffer_[kDigits + 1] = {};
    std::size_t cursor_ = kDigits + 1;
    char sign_ = ' ';
    bool showSign_ = false;
};
