#include "crypto/filelists/plain_url.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>

#include "foundation/text/numerals.h"
#include "foundation/url/url_character_sets.h"

namespace {

// The unreserved characters with ':' (host and port) or '/' (path), as byte tables.
struct PlainURLBytes {
    std::array<bool, 256> hostAndPort{};
    std::array<bool, 256> path{};
};

const PlainURLBytes& GetPlainURLBytes() {
    static const PlainURLBytes bytes = [] {
        PlainURLBytes made;
        const std::bitset<256>& unreserved = GetURLUnreservedCharacterSet();
        for (std::size_t byte = 0; byte < 256; ++byte) {
            made.hostAndPort[byte] = made.path[byte] = unreserved[byte];
        }
        made.hostAndPort[':'] = true;
        made.path['/'] = true;
        return made;
    }();
    return bytes;
}

bool AllAllowed(std::string_view part, const std::array<bool, 256>& allowed) {
    return std::all_of(part.begin(), part.end(),
                       [&](char c) { return allowed[static_cast<unsigned char>(c)]; });
}

// Whether a "." or ".." segment stands in the path, which normalization takes out.
bool HasDotSegment(std::string_view path) {
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") return true;
        start = end + 1;
    }
    return false;
}

// Whether the port after the last ':', if there is one, is written as normalization
// writes it back: decimal within 32 bits without a leading zero. An empty port is left
// out, and a port that does not parse is no number to write.
bool PortWrittenBack(std::string_view hostAndPort) {
    const std::size_t colon = hostAndPort.rfind(':');
    if (colon == std::string_view::npos) return true;
    const std::string_view port = hostAndPort.substr(colon + 1);
    std::uint32_t number = 0;
    return TryParseDecimalUInt32(port, number) == NumeralStatus::Ok &&
           (port.size() == 1 || port.front() != '0');
}

}  // namespace

bool IsNormalPlainURL(std::string_view url) {
    const std::size_t authority = url.find("://");
    if (authority == std::string_view::npos || authority == 0) return false;
    const std::string_view scheme = url.substr(0, authority);
    const std::string_view rest = url.substr(authority + 3);
    const std::size_t path = std::min(rest.find('/'), rest.size());
    const bool letters = std::all_of(scheme.begin(), scheme.end(),
                                     [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
    // The host and port, then the path.
    const PlainURLBytes& plain = GetPlainURLBytes();
    const std::string_view hostAndPort = rest.substr(0, path);
    return letters && AllAllowed(hostAndPort, plain.hostAndPort) &&
           AllAllowed(rest.substr(path), plain.path) && PortWrittenBack(hostAndPort) &&
           !HasDotSegment(rest.substr(path));
}
