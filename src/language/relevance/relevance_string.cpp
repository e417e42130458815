/*
 * Turns text into the inside of a relevance string literal, or into the whole literal with its
 * quotes. Bytes outside a fixed set of harmless characters are percent-encoded by the URL codec.
 * The functions ending in As also take a character set for the encoding.
 */
#include "language/relevance/relevance_string.h"

#include <bitset>
#include <string>

#include "data/codecs/url_codec.h"
#include "foundation/templates/message_template.h"

namespace {

// Printable ASCII without the characters that delimit or escape a literal.
std::bitset<256> MakeLiteralSet() {
    std::bitset<256> kept;
    for (int byte = 32; byte <= 126; ++byte) kept.set(static_cast<std::size_t>(byte));
    // '%' has to go because it starts an escape: a kept "%41" in the input could not be told from
    // an encoded 'A'.
    for (const char excluded : {'"', '%', '\'', '\\'})
        kept.reset(static_cast<unsigned char>(excluded));
    return kept;
}

const std::bitset<256>& LiteralSet() {
    // Built on the first call and shared afterwards; the language makes this initialisation
    // thread-safe.
    static const std::bitset<256> kept = MakeLiteralSet();
    return kept;
}

AutoUString<UTF8> Quoted(std::string_view escaped) {
    // Expects text that is already escaped, since a bare '"' in it would end the literal early.
    return FormatText(LiteralFormatText("\"{s}\"").Append(escaped));
}

}  // namespace

AutoUString<UTF8> EscapeRelevanceString(std::string_view text) {
    const std::string escaped = URLEncodeText(text.data(), text.data() + text.size(), LiteralSet());
    return AutoUString<UTF8>(escaped);
}

AutoUString<UTF8> EscapeRelevanceStringAs(std::string_view utf8,
                                          const IANANamedTextEncoding& characterSet) {
    if (utf8.empty()) return AutoUString<UTF8>();
    const std::string escaped =
        URLEncodeNamedText(utf8, characterSet, LiteralSet(), InvalidCharacterAction::Stop);
    return AutoUString<UTF8>(escaped);
}

AutoUString<UTF8> QuoteRelevanceString(std::string_view text) {
    return Quoted(EscapeRelevanceString(text).view());
}

AutoUString<UTF8> QuoteRelevanceStringAs(std::string_view utf8,
                                         const IANANamedTextEncoding& characterSet) {
    return Quoted(EscapeRelevanceStringAs(utf8, characterSet).view());
}
