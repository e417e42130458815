/*
 * Converts text between UTF-8 and a named encoding and checks texts for validity, each call with
 * converters of its own. The two converting functions open a ConverterState under the caller's
 * action, run one conversion and throw the result if it failed, so a value that is returned comes
 * from a conversion that succeeded. The checks convert under Stop into a scratch text, drop the
 * output and hand back the result instead of throwing.
 */
#include "foundation/charset/character_set_conversion.h"

#include <unicode/utf8.h>
#include <unicode/utypes.h>

NamedText ConvertUTF8ToNamedEncoding(const IANANamedTextEncoding& encoding, std::string_view utf8,
                                     InvalidCharacterAction action) {
    ConverterState converter(encoding.Name(), action, SubstitutionScope::UnmappableOnly);
    NamedText out;
    CharacterSetResult result = converter.FromUTF8(utf8, out);
    if (!result.Succeeded()) throw result;
    return out;
}

std::string ConvertNamedEncodingToUTF8(const IANANamedTextEncoding& encoding,
                                       std::string_view bytes, InvalidCharacterAction action) {
    ConverterState converter(encoding.Name(), action, SubstitutionScope::UnmappableOnly);
    std::string out;
    CharacterSetResult result = converter.ToUTF8(bytes, out);
    if (!result.Succeeded()) throw result;
    return out;
}

// U8_NEXT moves position past the character it reads and sets a negative character for an
// ill-formed one, so start to position spans just the bad bytes. For "a\xc3\x28" the second pass
// starts at 1, stops at 2 and reports the single byte C3.
CharacterSetResult CheckUTF8(std::string_view bytes) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t position = 0;
    while (position < length) {
        std::int32_t start = position;
        UChar32 character = 0;
        U8_NEXT(text, position, length, character);
        if (character < 0) {
            return CharacterSetResult(ICUResult(U_INVALID_CHAR_FOUND, {}),
                                      bytes.substr(static_cast<std::size_t>(start),
                                                   static_cast<std::size_t>(position - start)));
        }
    }
    return CharacterSetResult(ICUResult());
}

CharacterSetResult CheckEncodedText(const NamedText& text, std::string_view targetName) {
    try {
        ConverterState source(text.Encoding().Name(), InvalidCharacterAction::Stop,
                              SubstitutionScope::UnmappableOnly);
        ConverterState target(targetName, InvalidCharacterAction::Stop,
                              SubstitutionScope::UnmappableOnly);
        NamedText scratch;
        CharacterSetResult result = source.ConvertTo(text, target, scratch);
        // ConvertTo copies the text unread when both names agree, so a UTF-8 text checked against
        // UTF-8 would pass with broken bytes without this second look.
        if (result.Succeeded() && target.IsUTF8()) result = CheckUTF8(ViewAsUTF8(scratch));
        return result;
    } catch (const ICUResult& failure) {
        return CharacterSetResult(failure);
    }
}

CharacterSetResult CheckEncodedText(const NamedText& text, const IANANamedTextEncoding& target) {
    return CheckEncodedText(text, target.Name());
}
