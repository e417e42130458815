#pragma once
// Byte-oriented operations on UTF-8 (and, where said, UTF-16) texts: searching,
// splitting, trimming, joining, replacing, flattening line breaks, erasing and counting
// UTF-8 characters. Split and trim return ranges into their input; builders allocate
// their result once where its length is known. Reentrant; no locale is consulted.

#include <cstddef>
#include <string_view>
#include <vector>

#include "foundation/base/auto_ustring.h"
#include "foundation/text/iana_named_text_encoding.h"

// The position of the first occurrence of the pattern, or text.size() when the pattern
// does not occur or is empty.
std::size_t FindTextRange(std::string_view text, std::string_view pattern);
std::size_t FindTextRange(std::u16string_view text, std::u16string_view pattern);

AutoUString<UTF8> ConcatSpans(std::string_view a, std::string_view b);
AutoUString<UTF16> ConcatSpans(std::u16string_view a, std::u16string_view b);
// The texts with the separator between each two; an empty list gives the empty text.
AutoUString<UTF8> JoinSpans(const std::vector<AutoUString<UTF8>>& texts,
                            std::string_view separator);
// Every non-overlapping occurrence, found from the left, replaced; an empty pattern
// leaves the text unchanged.
AutoUString<UTF16> ReplaceAll(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement);
// Every line break replaced by one space; CR LF and LF CR are one break each.
AutoUString<UTF8> FlattenLines(std::string_view text);

// What splitting does with each piece's leading and trailing white space, and with the
// pieces that are empty (after trimming).
enum class PieceTrimming { None, Whitespace };
enum class EmptyPieces { Drop, Keep };

// The pieces between occurrences of the separator. An empty separator, or a text without
// it, gives the whole (trimmed) text as the one piece.
std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator,
                                        PieceTrimming trimming, EmptyPieces empty);
// Without leading and trailing space, TAB, LF and CR.
std::string_view TrimWhitespace(std::string_view text);
std::string_view TrimLeadingWhitespace(std::string_view text);

// Removes [first, last) and returns first (the end for an empty text). Throws
// std::out_of_range "erase start pointer error", "erase end pointer error" or
// "erase pointer overlap error".
char* Erase(AutoUString<UTF8>& text, char* first, char* last);

// Characters counted by their lead bytes only; continuation bytes are not checked.
std::size_t CountUTF8Characters(std::string_view text);
// The bytes of the first n characters, never more than the text holds.
std::size_t UTF8ByteLengthOfChars(std::string_view text, std::size_t n);

void AppendSpanToByteVector(std::vector<char>& bytes, std::string_view span);
// The vector's bytes; the null range when it is empty.
std::string_view ByteVectorSpan(const std::vector<char>& bytes);

// Names UTF-8 as the encoding ("UTF-8").
void SetEncodingUTF8(IANANamedTextEncoding& encoding);
