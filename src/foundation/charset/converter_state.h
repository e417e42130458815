#pragma once
// ConverterState: one converter-library converter, opened by name with a chosen
// reaction to invalid or unmappable characters, used for one operation and closed when
// the object ends. Conversions report failure in the returned CharacterSetResult and
// leave their output unchanged then; opening throws ICUResult (code 4 for a name the
// library does not know). Nothing is shared: any number of threads may convert at once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/base/icu_result.h"
#include "foundation/text/iana_named_text_encoding.h"

struct UConverter;

enum class InvalidCharacterAction : std::int32_t {
    Stop = 0,        // the conversion fails
    Escape = 1,      // the character is written as an escape ("{U+20AC}")
    Substitute = 2,  // the character is written as "?"
};

// What InvalidCharacterAction::Substitute replaces: every invalid character, or only
// unmappable ones, failing on illegal input. The other actions ignore it.
enum class SubstitutionScope { AllInvalid, UnmappableOnly };

class ConverterState {
public:
    // An empty name opens the system code page's converter.
    ConverterState(std::string_view name, InvalidCharacterAction action, SubstitutionScope scope);
    ConverterState(const ConverterState&) = delete;
    ConverterState& operator=(const ConverterState&) = delete;
    ~ConverterState() = default;

    void Open(std::string_view name, SubstitutionScope scope);

    bool IsUTF8() const { return isUTF8_; }
    const std::string& GetCanonicalName() const { return canonicalName_; }
    bool IsSingleByte() const;
    int GetMinCharSize() const;

    CharacterSetResult ToUTF16(std::string_view bytes, std::u16string& out);
    // The output holds bytes in this converter's encoding.
    CharacterSetResult FromUTF16(std::u16string_view units, std::string& out);
    // The output is labelled with this converter's canonical name.
    CharacterSetResult FromUTF8(std::string_view utf8, NamedText& out);
    CharacterSetResult ToUTF8(std::string_view bytes, std::string& out);
    // Throws NamedNotIANAUTF8Encoding when this converter is UTF-8 and the text is not.
    CharacterSetResult ConvertTo(const NamedText& text, ConverterState& target, NamedText& out);

private:
    CharacterSetResult FailureToUnicode(std::int32_t code, std::string_view where);
    CharacterSetResult FailureFromUnicode(std::int32_t code, std::string_view where);

    bool isUTF8_ = false;
    std::string canonicalName_;
    struct Closer {
        void operator()(UConverter* converter) const;
    };
    std::unique_ptr<UConverter, Closer> converter_;
    InvalidCharacterAction action_;
};
