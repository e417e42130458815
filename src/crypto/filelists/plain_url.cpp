#include "crypto/filelists/plain_url.h"

#include <algorithm>
#include <cstdint>

#include "foundation/text/numerals.h"

namespace {

// What one pass over a URL's text from the last '/' of its "://" tells.
struct PlainURLScan {
    bool plainBytes;  // unreserved characters (letters, digits, "-._~"), ':' and '/' only
    bool colon;       // a ':' stands in it
    bool slashDot;    // a "/." stands in it, as a "." or ".." segment begins
};

// Every URL of a list is scanned, and most are plain: the bytes are told by ranges
// rather than by a table ('/' follows "-." and ':' the digits, which keeps the ranges
// few), and without a branch, so that the compiler runs the loop on many bytes at once.
// The text's first byte, the '/', only stands before the second.
PlainURLScan ScanFromAuthoritySlash(std::string_view text) {
    unsigned char outside = 0;
    unsigned char colon = 0;
    unsigned char slashDot = 0;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
        const bool digitOrColon = static_cast<unsigned char>(byte - '0') < 11;
        const bool dashDotOrSlash = static_cast<unsigned char>(byte - '-') < 3;
        outside |= !(letter | digitOrColon | dashDotOrSlash | (c == '_') | (c == '~'));
        colon |= c == ':';
        slashDot |= (text[at - 1] == '/') & (c == '.');
    }
    return {outside == 0, colon != 0, slashDot != 0};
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
    const bool letters = std::all_of(scheme.begin(), scheme.end(),
                                     [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
    const PlainURLScan scan = ScanFromAuthoritySlash(url.substr(authority + 2));
    if (!letters || !scan.plainBytes) return false;
    // The host and port, then the path; few URLs have a port, fewer a "/." in the path.
    const std::string_view rest = url.substr(authority + 3);
    const std::size_t pathStart = std::min(rest.find('/'), rest.size());
    const std::string_view path = rest.substr(pathStart);
    if (scan.colon &&
        (path.find(':') != std::string_view::npos || !PortWrittenBack(rest.substr(0, pathStart)))) {
        return false;
    }
    return !scan.slashDot || !HasDotSegment(path);
}
