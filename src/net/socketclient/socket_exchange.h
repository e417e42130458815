#pragma once
// One request and its response on the client socket: connects when the socket is not
// open (to the proxy when one applies), runs TLS when asked, sends the request head with
// the handler's fields, and reads the response, handing status, length, head and body to
// the handler unless it is a CONNECT exchange or a 401 or 407 answer. Reads are bounded
// by the time-out and poll the handler's CheckInterrupt. Throws the socket client's
// Http_err_ family, ChunkSizeTooLong, the numeral and DataOverflow exceptions, and the
// handler's own; the TLS objects are freed on every way out. One thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/time/date_time.h"
#include "net/connectionsettings/http_connection_settings.h"
#include "net/socketclient/request_head.h"
#include "net/socketclient/tls_client_setup.h"

class ClientSocket;
class HttpHandlerBase;

struct ExchangeRequest {
    std::string_view host;
    std::uint16_t port = 0;
    std::string_view target;
    TransportSecurity security = TransportSecurity::Plain;
    RequestKind kind = RequestKind::Get;
    CertificateHandling certificates = CertificateHandling::Full;
    std::string_view authorization;
    std::string_view proxyAuthorization;
};

struct ExchangeResult {
    std::uint32_t status = 0;  // 0 when the peer closed before the head was complete
    bool keepsConnection = false;
    std::string serverChallenges;
    std::string proxyChallenges;
};

// A proxy is set and the host is not this machine ("127.0.0.1", "::1", "..localmachine").
[[nodiscard]] bool UsesProxyFor(const HttpConnectionSettings& settings, std::string_view host);

[[nodiscard]] ExchangeResult SendHTTPRequestOverSocket(const ExchangeRequest& request,
                                                       HttpConnectionSettings& settings,
                                                       HttpHandlerBase& handler,
                                                       ClientSocket& socket, TimeInterval timeout);
