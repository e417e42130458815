/*
 * Cuts the name to 32 characters, then encodes it and drops its last character until the result
 * fits. Each round encodes the shortened text afresh, because cutting the encoded form could split
 * a "-xx" group.
 */
#include "serverdb/sites/custom_site_name.h"

#include <bitset>

#include "data/codecs/url_codec.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/log/requirement.h"

namespace {

constexpr std::size_t kMaximumNameCharacters = 32;
constexpr std::size_t kMaximumNormalizedCharacters = 64;

// The byte length of the first `count` UTF-8 characters of the text.
std::size_t PrefixBytes(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t character = 0; character < count && at < text.size(); ++character) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the character's length. A character truncated at the end of the text
        // can carry the position past it, hence the cap on return.
        at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    return std::min(at, text.size());
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) at = PrefixBytes(text.substr(at), 1) + at;
    return count;
}

const std::bitset<256>& KeptBytes() {
    static const std::bitset<256> kept = [] {
        std::bitset<256> set;
        for (unsigned byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            set[byte] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z') || c == '_';
        }
        return set;
    }();
    return kept;
}

}  // namespace

std::string NormalizeCustomSiteName(std::string_view name) {
    std::string_view text = name;
    if (CharacterCount(text) > kMaximumNameCharacters) {
        LogRequirementFailure(__FILE__, __LINE__,
                              "( CharLength( siteName ) > CustomSiteName::MaximumNameLength() ) "
                              "== false");
        text = text.substr(0, PrefixBytes(text, kMaximumNameCharacters));
    }
    for (;;) {
        std::string blanksReplaced(text);
        for (char& c : blanksReplaced) {
            if (c == ' ') c = '_';
        }
        std::string normalized =
            "CustomSite_" + URLEncodeNamedText(blanksReplaced, GetDeploymentEncoding(), KeptBytes(),
                                               InvalidCharacterAction::Stop);
        // Neither "%" nor "-" is a kept byte, so each "%" here starts an escape: a literal "%"
        // ends up as "-25".
        for (char& c : normalized) {
            if (c == '%') c = '-';
        }
        // The prefix takes 11 of the 64 characters. 32 letters give 43 and fit; 32 hyphens at
        // three characters each are cut to 17, giving 62. The empty test keeps the count below
        // from wrapping under zero.
        if (normalized.size() <= kMaximumNormalizedCharacters || text.empty()) return normalized;
        text = text.substr(0, PrefixBytes(text, CharacterCount(text) - 1));
    }
}
