#pragma once
// Escapes that stand for one byte each: an escape character ("%" in URLs, "=" in
// quoted-printable text and Q-encoded words) and two hexadecimal digits. Decoding takes
// digits of either case and lets a malformed escape ("%zz", a trailing "%4") stand for
// itself; in Q-encoded words "_" stands for a blank too. Encoding writes lower-case
// digits. Pure functions; any thread. The data library's EscapeDecoder decodes streams.

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

enum class EscapeCharacter : char { Percent = '%', Equals = '=' };
// What a "_" of the text stands for.
enum class UnderscoreMeaning { Itself, Blank };

struct EscapeForm {
    EscapeCharacter escape;
    UnderscoreMeaning underscore;
};

inline constexpr EscapeForm kURLEscapes{EscapeCharacter::Percent, UnderscoreMeaning::Itself};
inline constexpr EscapeForm kQuotedPrintableEscapes{EscapeCharacter::Equals,
                                                    UnderscoreMeaning::Itself};
inline constexpr EscapeForm kQEncodedWordEscapes{EscapeCharacter::Equals, UnderscoreMeaning::Blank};

// Whether the text given is all there is, or more may follow it in a stream.
enum class EscapedTextEnd { Final, MoreMayFollow };

// The first unit of an escaped text and the byte it stands for.
struct EscapedUnit {
    enum class Kind {
        Plain,       // one byte ("_" a blank in the Q form)
        Escape,      // three bytes standing for one
        Stray,       // an escape character that begins no escape, standing for itself
        Unfinished,  // "%" or "%4" at the end of a text that more may follow: no byte yet
    };
    Kind kind;
    char byte;
    std::size_t length;  // bytes of text the unit takes; 0 when Unfinished
};

// The unit at the start of a non-empty text.
[[nodiscard]] EscapedUnit FirstEscapedUnit(std::string_view text, EscapeForm form,
                                           EscapedTextEnd end);
// The bytes that the whole text stands for; never more than the text's.
[[nodiscard]] std::string Unescape(std::string_view text, EscapeForm form);

// The escape of one byte: the escape character and two lower-case hexadecimal digits.
[[nodiscard]] std::array<char, 3> EscapeOf(unsigned char byte, EscapeCharacter escape);
// Appends the bytes, those in `kept` as they are and every other one as its escape.
void AppendEscaped(std::string& output, std::string_view bytes, const std::bitset<256>& kept,
                   EscapeCharacter escape);
