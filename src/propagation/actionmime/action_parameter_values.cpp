/*
 * Puts action parameters into their quoted header form. MakeActionParameterValue merely joins its
 * parts, so its callers must have encoded them with EncodeActionParameterText, whereas
 * MakeSecureActionParameterValue takes raw UTF-8 and encodes, encrypts and quotes by itself.
 */
#include "propagation/actionmime/action_parameter_values.h"

#include <bitset>

#include "data/codecs/url_codec.h"
#include "data/settings/setting_obscuring.h"
#include "foundation/url/url_character_sets.h"
#include "propagation/actionmime/header_value_forms.h"

namespace {

// Built once, on the first call. Taking out the quote and the equals sign makes them come out
// escaped: "a=b" becomes "a%3db".
const std::bitset<256>& ParameterKeptSet() {
    static const std::bitset<256> kept = [] {
        std::bitset<256> set = GetPrintableASCIIExceptPercentSet();
        set.reset(static_cast<unsigned char>('"'));
        set.reset(static_cast<unsigned char>('='));
        return set;
    }();
    return kept;
}

}  // namespace

std::string EncodeActionParameterText(std::string_view utf8,
                                      const IANANamedTextEncoding& encoding) {
    return URLEncodeNamedText(utf8, encoding, ParameterKeptSet(), InvalidCharacterAction::Stop);
}

std::string MakeActionParameterValue(std::string_view encodedName, std::string_view encodedValue) {
    std::string value = "\"";
    value.append(encodedName);
    value += "\"=\"";
    value.append(encodedValue);
    value += '"';
    return value;
}

std::string MakeSecureActionParameterValue(std::string_view utf8Name, std::string_view utf8Value,
                                           const IANANamedTextEncoding& encoding,
                                           const CipherParameters& cipher) {
    // The value is converted but not percent-encoded, because the base64 written below contains no
    // quote that could end it early.
    const std::string plain = EncodeHeaderText(utf8Value, encoding);
    const std::vector<char> sealed =
        EncryptBytes(plain.data(), plain.data() + plain.size(), cipher);
    std::string value = "\"";
    value += EncodeActionParameterText(utf8Name, encoding);
    value += "\"=secure \"";
    value += Base64EncodeText(std::string_view(sealed.data(), sealed.size()));
    value += '"';
    return value;
}
