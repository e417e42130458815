#include "testing/proxy_target.h"

#include <charconv>

#include "foundation/text/ascii_case.h"

namespace testing_support::testing_internal {

namespace {

constexpr std::uint16_t kHttpPort = 80;

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    std::uint16_t port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The end check rejects trailing text such as "80x"; from_chars itself reports empty text and
    // values above 65535.
    if (error != std::errc() || end != text.data() + text.size() || port == 0) return std::nullopt;
    return port;
}

TargetHost HostKind(std::string_view host) {
    return host == "127.0.0.1" || EqualIgnoringCase(host, "localhost") ? TargetHost::Loopback
                                                                       : TargetHost::Elsewhere;
}

// "host:port", or "host" alone when a default port is given.
std::optional<ProxyTarget> ParseAuthority(std::string_view authority,
                                          std::optional<std::uint16_t> defaultPort) {
    const auto colon = authority.rfind(':');
    std::optional<std::uint16_t> port = defaultPort;
    if (colon != std::string_view::npos) {
        // A colon replaces the default even when no valid port follows, so "localhost:" is refused
        // and does not fall back to 80.
        port = ParsePort(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
    }
    if (!port || authority.empty()) return std::nullopt;
    return ProxyTarget{.host = HostKind(authority), .port = *port};
}

}  // namespace

std::optional<ProxyTarget> ParseProxyTarget(std::string_view method, std::string_view target) {
    if (method == "CONNECT") return ParseAuthority(target, std::nullopt);
    constexpr std::string_view kScheme = "http://";
    if (target.size() < kScheme.size() ||
        !EqualIgnoringCase(target.substr(0, kScheme.size()), kScheme)) {
        return std::nullopt;
    }
    target.remove_prefix(kScheme.size());
    const auto slash = target.find_first_of("/?");
    std::optional<ProxyTarget> parsed = ParseAuthority(target.substr(0, slash), kHttpPort);
    if (!parsed) return std::nullopt;
    parsed->originForm = slash == std::string_view::npos ? "/" : std::string(target.substr(slash));
    if (parsed->originForm.front() == '?') parsed->originForm.insert(0, "/");
    return parsed;
}

}  // namespace testing_support::testing_internal
