#pragma once
// Strict numeral parsing and the checked arithmetic it rests on. A numeral is a
// non-empty run of digits and nothing else (no blanks, no base prefix, a sign only for
// the signed parser). Scanners answer a status and never throw; parsers throw
// NotANumeral or NumeralTooLarge. Stateless; any thread.

#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class NotANumeral : public DebuggableException {};
class NumeralTooLarge : public DebuggableException {};

enum class NumeralStatus { Ok = 0, NotANumeral = 1, TooLarge = 2 };

constexpr bool AdditionFitsUInt32(std::uint32_t a, std::uint32_t b) { return ~a >= b; }
constexpr bool CanAddUInt64(std::uint64_t a, std::uint64_t b) { return ~a >= b; }
constexpr bool MultiplicationFitsUInt32(std::uint32_t a, std::uint32_t b) {
    return a == 0 || UINT32_MAX / a >= b;
}
constexpr bool CanMultiplyUInt64(std::uint64_t a, std::uint64_t b) {
    return a == 0 || UINT64_MAX / a >= b;
}
constexpr bool IsUInt32MinusOne(std::uint32_t value) { return value == UINT32_MAX; }

// The value is meaningful only when the status is Ok. Overflow is checked before each
// byte is examined, so twenty digits that overflow report TooLarge even when a
// non-digit follows.
NumeralStatus ScanDecimalUInt64(std::string_view text, std::uint64_t& value);
NumeralStatus ScanHexUInt64(std::string_view text, std::uint64_t& value);
// An optional "+" or "-" first; -2^63 is accepted.
NumeralStatus ScanDecimalInt64(std::string_view text, std::int64_t& value);
// Writes the value only when the status is Ok.
NumeralStatus TryParseDecimalUInt32(std::string_view text, std::uint32_t& value);

std::uint32_t ParseDecimalUInt32(std::string_view text);
std::uint32_t ParseHexUInt32(std::string_view text);
std::uint64_t ParseDecimalUInt64(std::string_view text);
// The default for anything but a numeral within 32 bits.
std::uint32_t ParseDecimalUInt32Or(std::string_view text, std::uint32_t defaultValue);
// Skips every space (0x20 only) and reads the digits as one number; any other byte, a
// value above 2^32 - 1 or no digit at all gives 0. Never throws.
std::uint32_t ParseDecimalUInt32IgnoringSpaces(std::string_view text);
