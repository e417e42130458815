#pragma once
// Passwords kept in the registry are stored obscured: "{obf}" followed by the base64
// text of a machine-scope data-protection blob of the password's UTF-8 bytes, so
// that only processes on this machine can read them back. Texts without the prefix
// are plain. The scheme list is fixed before any thread starts; any thread may call.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

namespace textobfuscator {
// A text that only an older scheme recognises cannot be obscured again.
class LegacyObfuscationException : public ExceptionPL {
public:
    LegacyObfuscationException();
};
}  // namespace textobfuscator

// Whether some scheme recognises the text as obscured.
bool IsObscuredSettingText(std::string_view text);
// The text obscured by the current scheme; a text it already recognises is returned
// unchanged. Throws Windows::Error when the machine key cannot be had.
std::string ObscureSettingText(std::string_view text);
// The plain text of an obscured text; a plain text is returned unchanged. A value
// obscured on another machine, or damaged, throws Windows::Error 13.
std::string UnobscureSettingText(std::string_view text);

// The bytes in base64 (standard alphabet, padded, no line breaks).
std::string Base64EncodeText(std::string_view bytes);
// The bytes of a base64 text; characters outside the alphabet are skipped.
std::string Base64DecodeText(std::string_view text);
