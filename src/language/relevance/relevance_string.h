#pragma once
// Writes texts into relevance as string literals: every byte outside printable ASCII,
// and the double quote, percent sign, apostrophe and backslash, become "%" and two
// lower-case hex digits, so the result is pure ASCII. The "As" forms convert the UTF-8
// text into the named character set first and throw its CharacterSetResult when that
// fails; the others throw nothing but std::bad_alloc. Stateless; any thread.

#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/text/iana_named_text_encoding.h"

AutoUString<UTF8> EscapeRelevanceString(std::string_view text);
AutoUString<UTF8> EscapeRelevanceStringAs(std::string_view utf8,
                                          const IANANamedTextEncoding& characterSet);
// The escaped text between two double quotes.
AutoUString<UTF8> QuoteRelevanceString(std::string_view text);
AutoUString<UTF8> QuoteRelevanceStringAs(std::string_view utf8,
                                         const IANANamedTextEncoding& characterSet);
