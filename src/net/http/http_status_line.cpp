/*
 * Splits a status line by moving one position forward over the version, blanks, digits and blanks
 * again. Both parsers share this walk and so agree on where the code ends. For a line without the
 * "HTTP/" prefix one throws and the other returns an empty view.
 */
#include "net/http/http_status_line.h"

#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"

namespace {

constexpr std::string_view kVersionPrefix = "HTTP/";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsStatusLine(std::string_view line) {
    return line.size() > 4 && line.size() >= kVersionPrefix.size() &&
           EqualIgnoringCase(line.substr(0, kVersionPrefix.size()), kVersionPrefix);
}

template <typename Predicate>
std::size_t Skip(std::string_view line, std::size_t at, Predicate predicate) {
    while (at < line.size() && predicate(line[at])) ++at;
    return at;
}

// The position after the version and the blanks that follow it.
std::size_t CodeStart(std::string_view line) {
    std::size_t at = Skip(line, kVersionPrefix.size(), [](char c) { return !IsBlank(c); });
    return Skip(line, at, IsBlank);
}

}  // namespace

std::uint32_t ParseHTTPStatusCode(std::string_view statusLine) {
    if (!IsStatusLine(statusLine)) throw NoHTTPStatusCode();
    std::size_t begin = CodeStart(statusLine);
    std::size_t end = Skip(statusLine, begin, IsDigit);
    // For "HTTP/1.1 OK" begin equals end, and the empty text raises NotANumeral.
    return ParseDecimalUInt32(statusLine.substr(begin, end - begin));
}

std::string_view ParseHTTPReasonPhrase(std::string_view statusLine) {
    if (!IsStatusLine(statusLine)) return {};
    // In "HTTP/1.1 404 Not Found" the code starts at 9, its digits end at 12 and the reason begins
    // at 13.
    std::size_t begin = Skip(statusLine, Skip(statusLine, CodeStart(statusLine), IsDigit), IsBlank);
    std::size_t end = Skip(statusLine, begin, [](char c) { return c != '\r' && c != '\n'; });
    return statusLine.substr(begin, end - begin);
}
