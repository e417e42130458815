/*
 * Builds the head as one string: first the request line, whose form depends on the route, then the
 * fields in a fixed order. The input is only viewed, so its strings must live until the call
 * returns.
 */
#include "net/socketclient/request_head.h"

namespace {

constexpr std::size_t kMaximumRequestLine = 8192;

// An IPv6 literal goes into brackets wherever a host stands in the head.
std::string HostText(std::string_view host) {
    // A host name or an IPv4 address has no colon, so a colon marks an IPv6 literal: fd00::1
    // becomes [fd00::1], which keeps its colons apart from the one before a port.
    if (host.find(':') == std::string_view::npos) return std::string(host);
    return "[" + std::string(host) + "]";
}

std::string RequestLine(const RequestHeadInput& input) {
    std::string line;
    const bool tls = input.security == TransportSecurity::TLS;
    // Connect counts only together with a proxy; on a direct route the kind is ignored and a GET
    // is written. The port is written even when it is 443.
    if (input.proxy == ProxyUse::ThroughProxy && input.kind == RequestKind::Connect) {
        line.append("CONNECT ")
            .append(HostText(input.host))
            .append(":")
            .append(std::to_string(input.port));
    } else if (input.proxy == ProxyUse::ThroughProxy) {
        line.append("GET ").append(tls ? "https://" : "http://").append(HostText(input.host));
        if (input.port != (tls ? 443 : 80)) line.append(":").append(std::to_string(input.port));
        line.append(input.target);
    } else {
        line.append("GET ").append(input.target);
    }
    line.append(" HTTP/1.0");
    // Leaves room for the CR LF: 8,190 bytes and 2 make 8,192. The cut comes before the fields are
    // added, so they stay whole.
    if (line.size() > kMaximumRequestLine - 2) line.resize(kMaximumRequestLine - 2);
    return line.append("\r\n");
}

void AppendField(std::string& head, std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append("\r\n");
}

}  // namespace

std::string BuildRequestHead(const RequestHeadInput& input) {
    std::string head = RequestLine(input);
    AppendField(head, input.proxy == ProxyUse::ThroughProxy ? "Proxy-Connection" : "Connection",
                "Keep-Alive");
    AppendField(head, "Host", HostText(input.host));
    AppendField(head, "Accept", "*/*");
    if (!input.authorization.empty()) AppendField(head, "Authorization", input.authorization);
    if (!input.proxyAuthorization.empty())
        AppendField(head, "Proxy-Authorization", input.proxyAuthorization);
    return head;
}
