#pragma once
// The escape forms that the codec tests run every case through, and a way to write a
// case once with "%" and read it in each form.

#include <string>

#include "foundation/text/escape_codec.h"

namespace testing_support {

struct NamedEscapeForm {
    const char* name;
    EscapeForm form;
};

inline constexpr NamedEscapeForm kEscapeForms[] = {
    {"URL", kURLEscapes},
    {"quoted-printable", kQuotedPrintableEscapes},
    {"Q-encoded word", kQEncodedWordEscapes},
};

// The text with every "%" replaced by the form's escape character.
inline std::string InEscapeForm(std::string text, EscapeForm form) {
    for (char& c : text) {
        if (c == '%') c = static_cast<char>(form.escape);
    }
    return text;
}

}  // namespace testing_support
