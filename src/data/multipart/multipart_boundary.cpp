/*
 * Builds a boundary from an optional prefix and random characters, then puts the whole string
 * through the validity check that callers can also use alone. Capacity is tested before each
 * append, so a prefix that does not fit raises before random bytes are drawn. A failing random
 * source ends in an exception that carries the crypto library's error text.
 */
#include "data/multipart/multipart_boundary.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>

namespace {

// Space and '-' are valid in a boundary but left out here, so a random character never ends it in
// a space.
constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'()+_,./:=?";
static_assert(kAlphabet.size() == 73);

constexpr std::size_t kRandomCharacters = 32;
constexpr std::size_t kMaximumLength = 70;

bool IsBoundaryCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" '()+_,-./:=?").find(c) != std::string_view::npos;
}

std::string RandomFailureText() {
    char text[256] = "no further detail";
    // An empty error queue returns 0 and leaves the default text in place.
    if (unsigned long code = ERR_get_error(); code != 0)
        ERR_error_string_n(code, text, sizeof text);
    return std::string("The random generator failed to make a multipart boundary: ") + text;
}

}  // namespace

bool IsValidBoundary(std::string_view boundary) {
    return !boundary.empty() && boundary.size() <= kMaximumLength && boundary.back() != ' ' &&
           std::all_of(boundary.begin(), boundary.end(), IsBoundaryCharacter);
}

std::string MakeBoundary(std::size_t capacity, std::string_view prefix, RandomSuffix suffix,
                         RandomSource source) {
    if (prefix.size() > capacity) throw DataOverflow();
    std::string boundary(prefix);
    if (suffix == RandomSuffix::Added) {
        if (!prefix.empty()) {
            if (boundary.size() == capacity) throw DataOverflow();
            boundary += ' ';
        }
        std::array<unsigned char, kRandomCharacters> bytes;
        // An unchecked failure would turn uninitialised memory into the boundary.
        if ((source ? source : RAND_bytes)(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            throw RandomGeneratorFailed(UTF8Message{RandomFailureText()});
        }
        // With capacity 4 and prefix 'abc', the space takes the last byte, count is 0, and the
        // trailing space is refused below.
        std::size_t count = std::min(kRandomCharacters, capacity - boundary.size());
        for (std::size_t i = 0; i < count; ++i) boundary += kAlphabet[bytes[i] % kAlphabet.size()];
    }
    if (!IsValidBoundary(boundary)) throw BadMultipartBoundary();
    return boundary;
}
