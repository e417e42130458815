#pragma once
// Conversions between UTF-8 and UTF-16 with the behaviour of the Windows code-page calls
// for CP_UTF8: with the strict flag an ill-formed sequence (overlong form, surrogate in
// UTF-8, unpaired surrogate in UTF-16, value above U+10FFFF, cut sequence) throws
// WindowsCharacterSetResult (1113, no mapping for the character, in the failing
// operation); without it each ill-formed sequence becomes U+FFFD.
// Pure functions; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/base/icu_result.h"

// Windows' flags that make the conversion refuse ill-formed input.
constexpr unsigned WC_ERR_INVALID_CHARS = 0x80;
constexpr unsigned MB_ERR_INVALID_CHARS = 0x08;

AutoUString<UTF8> TranscodeU16ToU8(std::u16string_view text, unsigned flags);
AutoUString<UTF16> TranscodeU8ToU16(std::string_view text, unsigned flags);

// The UTF-8 bytes of one Unicode scalar value: at most U+10FFFF and not a surrogate,
// which the caller checks.
std::string UTF8FromScalarValue(char32_t value);

// The strict forms: the conversions of every text buffer.
AutoUString<UTF8> UTF8FromUTF16(std::u16string_view text);
AutoUString<UTF16> UTF16FromUTF8(std::string_view text);

// Whether the last unit of a given text is a NUL terminator rather than text.
enum class TrailingNul { Absent, Present };

// A UTF-16 text whose storage holds a NUL just after its end, for wide-character calls.
// The source's storage is taken over when there is room for the NUL or when its last
// unit already is one (Present: that unit is then left behind the end).
AutoUString<UTF16> MakeTerminated(AutoUString<UTF16>&& source, TrailingNul trailingNul);
// Copies the range (without its last unit when Present and it has more than one) and
// writes a NUL behind it.
void AssignTerminated(AutoUString<UTF16>& target, std::u16string_view range,
                      TrailingNul trailingNul);
// Strict conversion, then MakeTerminated.
AutoUString<UTF16> TerminatedUTF16FromUTF8(std::string_view text);

// The length of the text's longest prefix that is well-formed UTF-8.
[[nodiscard]] std::size_t WellFormedUTF8Length(std::string_view text);

// Hands the text over in order as its well-formed UTF-8 runs, run(std::string_view), each
// possibly empty, and the bytes between them, strayByte(unsigned char): the byte
// after a well-formed run starts no well-formed sequence, and neither does a continuation
// byte after it, so each ill-formed sequence comes whole, byte by byte.
template <typename Run, typename StrayByte>
void SplitAtIllFormedUTF8(std::string_view text, Run&& run, StrayByte&& strayByte) {
    for (;;) {
        const std::size_t sound = WellFormedUTF8Length(text);
        run(text.substr(0, sound));
        if (sound == text.size()) return;
        strayByte(static_cast<unsigned char>(text[sound]));
        text.remove_prefix(sound + 1);
    }
}

// Text in the system code page (UTF-8 on this platform) as well-formed UTF-8: converted
// through UTF-16 without the strict flag, so an ill-formed sequence becomes U+FFFD.
AutoUString<UTF8> UTF8FromSystemCodePage(std::string_view bytes);
