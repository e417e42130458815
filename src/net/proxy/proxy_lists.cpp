#include "net/proxy/proxy_lists.h"

#include <algorithm>
#include <array>
#include <boost/regex.hpp>

#include "foundation/charset/utf8_case.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "foundation/url/url_info.h"
#include "net/sockets/ip_address.h"

namespace {

const boost::regex& ProxyEntryExpression() {
    static const boost::regex expression("(?:(.+)=)?(?:(.+)://)?(.+)", boost::regex::perl);
    return expression;
}

const boost::regex& BypassEntryExpression() {
    static const boost::regex expression("(?:(.+)://)?(.+)(?:(\\d+))?", boost::regex::perl);
    return expression;
}

bool SubMatchDiffers(const boost::ssub_match& prefix, std::string_view value) {
    return prefix.matched && (value.empty() || !EqualIgnoringCase(prefix.str(), value));
}

struct SchemePort {
    std::string_view scheme;
    std::uint32_t port;
};

// Sorted by scheme.
constexpr std::array<SchemePort, 4> kDefaultPorts = {{
    {"ftp", 21},
    {"ftps", 990},
    {"http", 80},
    {"https", 443},
}};

bool EntryExemptsURL(const std::string& entry, const URLInfo& url) {
    if (EqualIgnoringCase(entry, "<local>")) {
        return url.GetHostName().find('.') == std::string_view::npos;
    }
    if (EqualIgnoringCase(entry, "<-loopback>")) return IsLoopbackHost(url.GetHostName());

    boost::smatch match;
    if (!boost::regex_match(entry, match, BypassEntryExpression())) return false;
    if (match[1].matched && !EqualIgnoringCase(match[1].str(), url.GetScheme())) return false;
    if (match[3].matched) {
        std::uint32_t port = url.HasPort() ? url.GetPort() : DefaultPortForScheme(url.GetScheme());
        std::uint32_t entryPort = 0;
        if (TryParseDecimalUInt32(match[3].str(), entryPort) != NumeralStatus::Ok ||
            entryPort != port) {
            return false;
        }
    }
    return MatchWildcard(url.GetHostName(), match[2].str());
}

}  // namespace

std::vector<std::string> SplitProxyList(std::string_view list) {
    std::vector<std::string> pieces;
    if (list.empty()) return pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t stop = list.find_first_of("\t ;", start);
        if (stop == std::string_view::npos) {
            pieces.emplace_back(list.substr(start));
            return pieces;
        }
        pieces.emplace_back(list.substr(start, stop - start));
        start = stop + 1;
    }
}

std::string SelectProxyFromList(std::string_view scheme, std::string_view list) {
    for (const std::string& entry : SplitProxyList(list)) {
        boost::smatch match;
        if (!boost::regex_match(entry, match, ProxyEntryExpression())) continue;
        if (SubMatchDiffers(match[1], scheme) || SubMatchDiffers(match[2], scheme)) continue;
        return match[3].str();
    }
    return {};
}

bool IsProxyBypassed(std::string_view url, std::string_view bypassList) {
    URLInfo parsed(url);
    std::vector<std::string> entries = SplitProxyList(bypassList);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return EntryExemptsURL(entry, parsed); });
}

bool MatchWildcard(std::string_view host, std::string_view pattern) {
    // Greedy with one step back to the last "*": linear in practice, never exponential.
    std::size_t h = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starHost = 0;
    while (h < host.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starHost = h;
        } else if (p < pattern.size() && AsciiToLower(pattern[p]) == AsciiToLower(host[h])) {
            ++p;
            ++h;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            h = ++starHost;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool IsLoopbackHost(std::string_view host) {
    if (EqualIgnoringCase(host, "localhost")) return true;
    IPAddress address = ParseIPAddress(host, OnParseError::ReturnInvalid);
    return address.IsValid() && address.IsLoopback();
}

std::uint32_t DefaultPortForScheme(std::string_view scheme) {
    std::string lower = ToLowerCaseUTF8(scheme);
    auto found = std::lower_bound(
        kDefaultPorts.begin(), kDefaultPorts.end(), lower,
        [](const SchemePort& entry, const std::string& key) { return entry.scheme < key; });
    return found != kDefaultPorts.end() && found->scheme == lower ? found->port : 0;
}
