#pragma once
// Where a proxied request goes: the port on the loopback host and, for a forwarded
// request, its origin-form target. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support::testing_internal {

enum class TargetHost { Loopback, Elsewhere };

struct ProxyTarget {
    TargetHost host = TargetHost::Loopback;
    std::uint16_t port = 0;
    std::string originForm{};  // empty for CONNECT
};

// "host:port" of a CONNECT, or an "http://host[:port]/path" target; nothing when it is
// neither. "127.0.0.1" and "localhost" (any case) are the loopback host.
[[nodiscard]] std::optional<ProxyTarget> ParseProxyTarget(std::string_view method,
                                                          std::string_view target);

}  // namespace testing_support::testing_internal
