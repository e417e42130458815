/*
 * Turns a proxy's host, port, credentials and connection settings into request options. The host
 * decides whether anything is copied at all.
 */
#include "net/requester/proxy_settings.h"

#include "data/codecs/url_codec.h"
#include "foundation/url/url_character_sets.h"

namespace {

// Escapes the separators too: "us:er" becomes "us%3aer", so a colon or @ inside a credential
// cannot be taken for the one that ends it.
std::string Encode(std::string_view text) {
    return URLEncodeText(text.data(), text.data() + text.size(), GetURLUnreservedCharacterSet());
}

}  // namespace

std::string MakeProxyURL(std::string_view user, std::string_view password,
                         std::string_view server) {
    return Encode(user) + ":" + Encode(password) + "@" + std::string(server);
}

void ApplyProxyInfo(HTTPRequestOptions& options, const ProxyInfo& proxy) {
    std::string host = proxy.GetProxyHost();
    if (host.empty()) return;
    std::string server = host + ":" + std::to_string(proxy.GetProxyPort());
    std::string user = proxy.GetProxyUser();
    std::string password = proxy.GetProxyPassword();
    // Credentials need both parts: a user without a password, or the reverse, gives plain
    // "host:port".
    options.proxy =
        !user.empty() && !password.empty() ? MakeProxyURL(user, password, server) : server;
    options.proxyTunnel = proxy.UseProxySecureTunnel();
    options.proxyAuthentication = proxy.GetProxyAuthMethods();
    options.noProxy = proxy.GetProxyExceptionList();
}
