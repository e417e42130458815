/*
 * Derives a bounded ASCII form from a free-form site name and refuses names that break the site
 * rules. Normalising first cuts an overlong name, then encodes it, and encodes again with one
 * character fewer until the result fits. The constructor stores the name beside that form.
 */
#include "model/customsites/custom_site_name.h"

#include <bitset>

#include "data/codecs/url_codec.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/log/requirement.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"

namespace {

constexpr std::size_t kMaximumNormalizedCharacters = 64;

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

bool IsValidSiteName(std::string_view name) {
    return name.find_first_of("\"\n") == std::string_view::npos &&
           CountUTF8Characters(name) <= CustomSiteName::MaximumNameLength() && !name.ends_with(' ');
}

std::string NormalizeCustomSiteName(std::string_view name) {
    std::string_view text = name;
    if (CountUTF8Characters(text) > CustomSiteName::MaximumNameLength()) {
        LogRequirementFailure(__FILE__, __LINE__,
                              "( CharLength( siteName ) > CustomSiteName::MaximumNameLength() ) "
                              "== false");
        text = text.substr(0, UTF8ByteLengthOfChars(text, CustomSiteName::MaximumNameLength()));
    }
    for (;;) {
        std::string blanksReplaced(text);
        for (char& c : blanksReplaced) {
            if (c == ' ') c = '_';
        }
        std::string normalized =
            "CustomSite_" + URLEncodeNamedText(blanksReplaced, GetDeploymentEncoding(), KeptBytes(),
                                               InvalidCharacterAction::Stop);
        // A '-' in the name is not a kept byte and was encoded itself, so each '-' in the result
        // begins an escape.
        for (char& c : normalized) {
            if (c == '%') c = '-';
        }
        // The prefix takes 11 of the 64 characters. In UTF-8 a euro sign needs 9, so six give 11 +
        // 54 = 65 and go round again, while five give 56 and are returned. Empty text returns
        // here, before a character is taken from it.
        if (normalized.size() <= kMaximumNormalizedCharacters || text.empty()) return normalized;
        text = text.substr(0, UTF8ByteLengthOfChars(text, CountUTF8Characters(text) - 1));
    }
}

CustomSiteName::CustomSiteName(std::string_view name)
    : name_(name), normalizedName_(NormalizeCustomSiteName(name)) {
    // Runs after normalisation, so a 33-character name logs the length failure first, and a name
    // the encoding cannot hold leaves with the character-set exception before this check.
    if (!IsValidSiteName(name)) FailRequirement(__FILE__, __LINE__, "IsValidSiteName( siteName )");
}

bool CustomSiteName::EqualsIgnoringCase(std::string_view text, const CustomSiteName& name) {
    return EqualIgnoringCase(text, name.name_);
}
