/*
 * Turns plain setting texts into prefixed, machine-bound ones and back. Callers go through a table
 * of schemes: each scheme recognises its own texts, the first one also produces new texts, and a
 * text that no scheme recognises counts as plain. Obscuring protects the bytes, encodes them in
 * base64 and adds the prefix; reading back undoes this in reverse order.
 */
#include "data/settings/setting_obscuring.h"

#include <span>

#include "data/codecs/base64_codec.h"
#include "data/pipeline/data_pipeline.h"
#include "foundation/registry/data_protection.h"

namespace {

// Stored values carry this prefix. If it changed without an older scheme being kept for it, they
// would be taken for plain texts.
constexpr std::string_view kPrefix = "{obf}";

struct ObscuringScheme {
    bool (*recognise)(std::string_view text);
    std::string (*obscure)(std::string_view text);
    std::string (*unobscure)(std::string_view text);
};

// substr stops at the end of a shorter text, so "" or "{ob" is compared as it is and not
// recognised.
bool RecogniseProtected(std::string_view text) { return text.substr(0, kPrefix.size()) == kPrefix; }

std::string ObscureProtected(std::string_view text) {
    return std::string(kPrefix) + Base64EncodeText(ProtectData(text));
}

// Call only with a text that RecogniseProtected accepted: on one shorter than the prefix, substr
// would throw std::out_of_range.
std::string UnobscureProtected(std::string_view text) {
    return UnprotectData(Base64DecodeText(text.substr(kPrefix.size())));
}

// The first scheme is the current one; later ones would be older schemes.
constexpr ObscuringScheme kSchemes[] = {{RecogniseProtected, ObscureProtected, UnobscureProtected}};

}  // namespace

textobfuscator::LegacyObfuscationException::LegacyObfuscationException()
    : ExceptionPL(UTF8Message{"Impossible to obfuscate legacy obfusctaed password"}) {}

bool IsObscuredSettingText(std::string_view text) {
    for (const ObscuringScheme& scheme : kSchemes) {
        if (scheme.recognise(text)) {
            return true;
        }
    }
    return false;
}

std::string ObscureSettingText(std::string_view text) {
    const ObscuringScheme& current = kSchemes[0];
    if (current.recognise(text)) {
        return std::string(text);
    }
    // With one scheme in the table this range is empty. It starts to matter once an older scheme
    // is added behind the first.
    for (const ObscuringScheme& older : std::span(kSchemes).subspan(1)) {
        if (older.recognise(text)) {
            throw textobfuscator::LegacyObfuscationException();
        }
    }
    return current.obscure(text);
}

std::string UnobscureSettingText(std::string_view text) {
    for (const ObscuringScheme& scheme : kSchemes) {
        if (scheme.recognise(text)) {
            return scheme.unobscure(text);
        }
    }
    return std::string(text);
}

// The encoder belongs to this call, so no leftover bits pass from one text to the next.
std::string Base64EncodeText(std::string_view bytes) {
    Base64Encoder encoder;
    return FilterBytesToStdString(bytes, encoder);
}

std::string Base64DecodeText(std::string_view text) {
    Base64Decoder decoder;
    return FilterBytesToStdString(text, decoder);
}
