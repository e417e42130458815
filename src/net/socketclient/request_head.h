#pragma once
// The request line and the client's own header fields of one request of the HTTP client
// over sockets. Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>

enum class TransportSecurity { Plain, TLS };
enum class ProxyUse { Direct, ThroughProxy };
enum class RequestKind { Get, Connect };

// The initialisers let callers name only the leading fields under -Wextra.
struct RequestHeadInput {
    std::string_view host{};
    std::uint16_t port = 0;
    std::string_view target{};  // starts with "/"
    TransportSecurity security = TransportSecurity::Plain;
    ProxyUse proxy = ProxyUse::Direct;
    RequestKind kind = RequestKind::Get;
    std::string_view authorization{};       // empty: no field
    std::string_view proxyAuthorization{};  // empty: no field
};

// The request line (cut to 8,192 bytes) and the fields "Proxy-Connection" (through a
// proxy) or "Connection", "Host" (the host alone, an IPv6 literal in brackets), "Accept", then
// "Authorization" and "Proxy-Authorization" when they have values; each line ends with CR LF. The
// empty line that ends the head is not written. Through a proxy a GET names the absolute URI (with
// the port only when it is not the scheme's default); a CONNECT names host:port.
[[nodiscard]] std::string BuildRequestHead(const RequestHeadInput& input);
