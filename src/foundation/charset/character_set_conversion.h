#pragma once
// The conversions the rest of Ferrio calls: UTF-8 to and from any encoding named by
// its IANA charset name, and checks that a text is valid in an encoding. Each call
// opens its own converter, so any thread may convert. The converting forms throw the
// failed CharacterSetResult (or ICUResult for a name the library does not know); the
// checks return it.

#include <string>
#include <string_view>

#include "foundation/base/icu_result.h"
#include "foundation/charset/converter_state.h"
#include "foundation/text/iana_named_text_encoding.h"

// The result is labelled with the converter's canonical name, which may differ from
// the name asked for ("latin1" gives the library's IANA name of ISO-8859-1).
NamedText ConvertUTF8ToNamedEncoding(const IANANamedTextEncoding& encoding, std::string_view utf8,
                                     InvalidCharacterAction action);

std::string ConvertNamedEncodingToUTF8(const IANANamedTextEncoding& encoding,
                                       std::string_view bytes, InvalidCharacterAction action);

// Success, or code 10 (U_INVALID_CHAR_FOUND) with the first ill-formed sequence.
CharacterSetResult CheckUTF8(std::string_view bytes);

// Whether the text converts to the target encoding without error.
CharacterSetResult CheckEncodedText(const NamedText& text, std::string_view targetName);
CharacterSetResult CheckEncodedText(const NamedText& text, const IANANamedTextEncoding& target);
