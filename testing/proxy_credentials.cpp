/*
 * Splits a credentials value at its first space into scheme and payload, decodes the payload as
 * strict base64 and cuts the result at its first colon. A failure at any step returns nullopt, so
 * callers cannot tell a wrong scheme from broken base64.
 */
#include "testing/proxy_credentials.h"

#include <string>

#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"

namespace testing_support::testing_internal {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // At most two '=' are taken off the end; one left anywhere else is not in kAlphabet and fails
    // the lookup below.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    std::string bytes;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char character : text.substr(0, text.size() - padding)) {
        const std::size_t value = kAlphabet.find(character);
        if (value == std::string_view::npos) return std::nullopt;
        // Old bits are never masked off, because only the low bitCount bits are still unread.
        // "dTo=" adds 18 bits, yields two bytes ("u:") and leaves 2 spare bits, which must be 0.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<char>((bits >> bitCount) & 0xff));
        }
    }
    // Padding stands for the missing characters of the last group, whose spare bits are 0.
    if ((bits & ((1u << bitCount) - 1)) != 0) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<ProxyCredentials> DecodeBasicCredentials(std::string_view value) {
    value = TrimWhitespace(value);
    const auto space = value.find(' ');
    if (space == std::string_view::npos || !EqualIgnoringCase(value.substr(0, space), "Basic")) {
        return std::nullopt;
    }
    // The payload still starts with the separating space, so trimming also accepts several spaces
    // after the scheme.
    const std::optional<std::string> decoded = DecodeBase64(TrimWhitespace(value.substr(space)));
    if (!decoded) return std::nullopt;
    const auto colon = decoded->find(':');
    if (colon == std::string::npos) return std::nullopt;
    return ProxyCredentials{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

}  // namespace testing_support::testing_internal
