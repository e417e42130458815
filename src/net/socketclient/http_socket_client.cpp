/*
 * Turns the handler's URL into a host, port, target and security choice, then runs one GET over a
 * single ClientSocket, repeating it while 401 or 407 challenges can be answered. A TLS destination
 * behind a proxy first gets a CONNECT, sent through the same challenge loop on the same socket,
 * which the GET then uses. The settings carry the remembered proxy authorization from one request
 * to the next. Once built, the socket is closed on success and on failure.
 */
#include "net/socketclient/http_socket_client.h"

#include <netinet/in.h>

#include <string>

#include "data/codecs/url_codec.h"
#include "foundation/text/ascii_case.h"
#include "foundation/url/url_info.h"
#include "net/handlers/http_handler.h"
#include "net/socketclient/challenge_answering.h"
#include "net/socketclient/socket_client_errors.h"
#include "net/socketclient/socket_exchange.h"
#include "net/sockets/client_socket.h"
#include "net/sockets/socket_system.h"

namespace {

// More challenge rounds than any scheme needs: a peer that keeps challenging is refused.
constexpr int kMaximumAuthenticationRounds = 8;
constexpr std::uint32_t kMaximumPort = 65535;

struct Destination {
    std::string host;
    std::uint16_t port = 0;
    std::string target;
    TransportSecurity security = TransportSecurity::Plain;
};

// A port above 65535 throws, because cutting it to 16 bits would quietly turn 70000 into 4464. A
// port that URLInfo refuses to give counts as absent and yields the scheme's own.
std::uint16_t PortOf(const URLInfo& url, std::uint16_t schemePort) {
    if (!url.HasPort()) return schemePort;
    std::uint32_t port = 0;
    try {
        port = url.GetPort();
    } catch (const InvalidURLInfoUse&) {
        return schemePort;
    }
    if (port > kMaximumPort) throw Http_err_BAD_URL();
    return static_cast<std::uint16_t>(port);
}

// The path from its start to the end of the URL, after normalising its encoding; "/" and
// any query when there is no path.
std::string TargetOf(const URLInfo& url) {
    if (!url.HasPath()) return url.HasQuery() ? "/?" + std::string(url.GetQuery()) : "/";
    const std::string normalized = NormalizeURLPathEncoding(url.GetText());
    const URLInfo normalizedURL(normalized);
    const std::string_view text = normalizedURL.GetText();
    std::string target(
        text.substr(static_cast<std::size_t>(normalizedURL.GetPath().data() - text.data())));
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // the comparison.
    for (char byte : target)
        if (static_cast<unsigned char>(byte) > 127) throw URLPathNonAscii();
    return target;
}

Destination ReadDestination(HttpHandlerBase& handler, const HttpConnectionSettings& settings,
                            CertificateHandling handling) {
    AutoUString<UTF8> urlText;
    handler.GetURL(urlText);
    const URLInfo url(urlText.view());
    if (!url.HasScheme()) throw Http_err_PROTOCOL();
    Destination destination;
    if (EqualIgnoringCase(url.GetScheme(), "https"))
        destination.security = TransportSecurity::TLS;
    else if (!EqualIgnoringCase(url.GetScheme(), "http"))
        throw Http_err_PROTOCOL();
    // Taken before forced TLS is applied, so an http URL without a port still gets port 80 when
    // its connection is then encrypted.
    const bool tls = destination.security == TransportSecurity::TLS;
    if (url.HasAuthority()) destination.host = url.GetHostName();
    destination.port = PortOf(url, tls ? 443 : 80);
    if (settings.clientCredentials.forceTLS && handling == CertificateHandling::Full)
        destination.security = TransportSecurity::TLS;
    destination.target = TargetOf(url);
    return destination;
}

ExchangeResult RunHttpExchange(const ExchangeRequest& request, HttpConnectionSettings& settings,
                               HttpHandlerBase& handler, ClientSocket& socket,
                               TimeInterval timeout) {
    handler.ReportStatus("Looking up server");
    try {
        ExchangeResult result =
            SendHTTPRequestOverSocket(request, settings, handler, socket, timeout);
        // A 200 leaves the socket open even if the connection is not marked as kept, since a
        // CONNECT's 200 makes this very connection the tunnel. After another status, a connection
        // that is not kept is closed, so the next challenge round cannot reuse it.
        if (result.status != 200 && !result.keepsConnection) socket.Close();
        return result;
    } catch (...) {
        socket.Close();
        throw;
    }
}

std::uint32_t SendWithAuthentication(ExchangeRequest request, HttpConnectionSettings& settings,
                                     HttpHandlerBase& handler, ClientSocket& socket,
                                     TimeInterval timeout) {
    AutoUString<UTF8> authorization;
    AutoUString<UTF8> proxyAuthorization;
    if (settings.rememberProxyAuthorization)
        proxyAuthorization = settings.rememberedProxyAuthorization;
    AuthenticationAttempt serverAttempt = AuthenticationAttempt::First;
    AuthenticationAttempt proxyAttempt = AuthenticationAttempt::First;
    const std::string_view method = request.kind == RequestKind::Connect ? "CONNECT" : "GET";
    for (int round = 0;; ++round) {
        request.authorization = authorization.view();
        request.proxyAuthorization = proxyAuthorization.view();
        const ExchangeResult result = RunHttpExchange(request, settings, handler, socket, timeout);
        if (result.status == 401 || result.status == 407) {
            const bool proxy = result.status == 407;
            // Server and proxy are tracked apart: a 401 that follows an answered 407 is still the
            // server's first attempt.
            AuthenticationAttempt& attempt = proxy ? proxyAttempt : serverAttempt;
            // Rounds 0 to 6 may answer a challenge; one in round 7 throws, so at most eight
            // requests go out per call.
            if (round + 1 >= kMaximumAuthenticationRounds ||
                !AnswerAuthenticationChallenge(
                    method, proxy ? result.proxyChallenges : result.serverChallenges,
                    request.target, proxy ? proxyAuthorization : authorization, attempt,
                    result.status, settings))
                throw Http_err_AuthenticationFailed();
            attempt = AuthenticationAttempt::Repeated;
            continue;
        }
        // A final status outside 200 to 299, even a 404, forgets the remembered proxy
        // authorization. A success stores the one in use, provided remembering is on and there is
        // one.
        if (result.status < 200 || result.status > 299)
            settings.rememberedProxyAuthorization.Reset();
        else if (settings.rememberProxyAuthorization && !proxyAuthorization.IsEmpty())
            settings.rememberedProxyAuthorization = proxyAuthorization;
        return result.status;
    }
}

void OpenProxyTunnel(const ExchangeRequest& get, HttpConnectionSettings& settings,
                     HttpHandlerBase& handler, ClientSocket& socket, TimeInterval timeout) {
    ExchangeRequest connect = get;
    connect.kind = RequestKind::Connect;
    // The CONNECT itself travels unencrypted; TLS starts with the GET inside the tunnel.
    connect.security = TransportSecurity::Plain;
    std::uint32_t status = 0;
    try {
        status = SendWithAuthentication(connect, settings, handler, socket, timeout);
    } catch (const StopRequest&) {
        // Kept apart from the catch-all below, which would report the stop request as a proxy
        // failure.
        throw;
    } catch (...) {
        throw Http_err_PROXY_CONNECT();
    }
    // SendWithAuthentication returns statuses such as 204 or 502 normally, but only a 200 opens a
    // tunnel.
    if (status != 200) throw Http_err_PROXY_CONNECT();
}

}  // namespace

void SendHTTPRequest(HttpHandlerBase& handler, HttpConnectionSettings& settings,
                     TimeInterval timeout, CertificateHandling handling) {
    RegisterSocketClientExceptions();
    StartSockets();
    const Destination destination = ReadDestination(handler, settings, handling);
    ExchangeRequest request;
    request.host = destination.host;
    request.port = destination.port;
    request.target = destination.target;
    request.security = destination.security;
    request.certificates = handling;

    std::unique_ptr<ClientSocket> socket = ClientSocketOptions()
                                               .SetFamily(AF_INET)
                                               .SetTimeout(timeout)
                                               .SetTypeAndProtocol(SOCK_STREAM, IPPROTO_TCP)
                                               .SetDualStack(DualStack::Wanted)
                                               .Build();
    try {
        // Tests the security after forced TLS, so an http URL that is forced to TLS is tunnelled
        // too.
        if (destination.security == TransportSecurity::TLS &&
            UsesProxyFor(settings, destination.host))
            OpenProxyTunnel(request, settings, handler, *socket, timeout);
        static_cast<void>(SendWithAuthentication(request, settings, handler, *socket, timeout));
        // RunHttpExchange leaves the socket open after a 200, so the success path has to close it
        // here.
        socket->Close();
    } catch (...) {
        socket->Close();
        throw;
    }
}
