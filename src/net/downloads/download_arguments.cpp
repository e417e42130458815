/*
 * Lower-cases and splits the size and hash arguments, and checks a hash text against the digest
 * length of its algorithm. The two parsers report malformed input through empty texts and false
 * flags in the struct they return. Neither of them calls IsHashOfAlgorithm, so a complete
 * HashArgument can still hold a hash of another length or with other characters.
 */
#include "net/downloads/download_arguments.h"

#include <array>
#include <utility>

#include "foundation/charset/utf8_case.h"
#include "foundation/text/numerals.h"
#include "foundation/text/text_operations.h"

namespace {

constexpr std::string_view kSizePrefix = "size:";
constexpr std::string_view kNull = "null";

// Hexadecimal digits of each digest.
constexpr std::array<std::pair<std::string_view, std::size_t>, 6> kDigestLengths{{
    {"md5", 32},
    {"sha1", 40},
    {"sha224", 56},
    {"sha256", 64},
    {"sha384", 96},
    {"sha512", 128},
}};

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

SizeArgument ParseSizeArgument(std::string_view text) {
    SizeArgument result;
    std::string lowered = ToLowerCaseUTF8(text);
    // A view into lowered, which has to stay alive until the text is copied into the result.
    std::string_view rest = TrimWhitespace(lowered);
    if (rest.starts_with(kSizePrefix)) {
        rest = TrimWhitespace(rest.substr(kSizePrefix.size()));
        // Only a prefixed "null" means no size; a bare "null" stays as text and fails to parse.
        if (rest == kNull) rest = {};
    }
    result.text = rest;
    if (!result.text.empty()) {
        result.parsed = ScanDecimalUInt64(result.text, result.value) == NumeralStatus::Ok;
        // Keeps value at 0 whenever parsed is false, whatever the scan wrote.
        if (!result.parsed) result.value = 0;
    }
    return result;
}

HashArgument ParseHashArgument(std::string_view text) {
    HashArgument result;
    const std::size_t colon = text.find(':');
    // For "sha1:" the colon is at 4 and the size is 5, so it is refused; ":abc" passes and ends up
    // incomplete.
    if (colon == std::string_view::npos || colon + 1 == text.size() ||
        text.find(':', colon + 1) != std::string_view::npos) {
        return result;
    }
    result.algorithm = ToLowerCaseUTF8(text.substr(0, colon));
    result.hash = ToLowerCaseUTF8(text.substr(colon + 1));
    if (result.hash == kNull) result.hash.clear();
    result.complete = !result.hash.empty() && !result.algorithm.empty();
    return result;
}

bool IsHashOfAlgorithm(std::string_view algorithm, std::string_view hash) {
    for (const auto& [name, digits] : kDigestLengths) {
        if (name != algorithm) continue;
        if (hash.size() != digits) return false;
        for (char c : hash) {
            if (!IsLowerHexDigit(c)) return false;
        }
        return true;
    }
    return false;
}
