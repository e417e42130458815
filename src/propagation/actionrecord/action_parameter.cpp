/*
 * Splits a quoted pair with one pattern, then URL-decodes each half and brings it to UTF-8.
 */
#include "propagation/actionrecord/action_parameter.h"

#include "data/codecs/url_codec.h"
#include "data/text/regex.h"
#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"

namespace {

std::string DecodedUTF8(const std::string& encoded) {
    std::string bytes = URLDecodeText(encoded.data(), encoded.data() + encoded.size());
    if (CheckUTF8(bytes).Succeeded()) return bytes;
    return ConvertNamedEncodingToUTF8(GetDeploymentEncoding(), bytes, InvalidCharacterAction::Stop);
}

}  // namespace

std::optional<std::pair<std::string, std::string>> ReadActionParameter(std::string_view text) {
    // The first group is greedy, so "p"="a"="b" splits at the last quoted equals sign: the name is
    // p"="a and the value b.
    thread_local URegex pattern("\"(.*)\"=\"(.*)\"");
    if (!pattern.Matches(text)) return std::nullopt;
    return std::make_pair(DecodedUTF8(pattern.Group(1)), DecodedUTF8(pattern.Group(2)));
}
