#pragma once
// HttpConnectionSettings: what the HTTP client over sockets and its authentication share
// for one connection kind (a download job holds one for its proxy and one for direct
// requests): credentials, the proxy, TLS and client-certificate choices, the address
// family preference, and the authentication state that carries over between the
// attempts of a request and between requests. Default construction leaves every text
// empty and every number and flag zero (no proxy). Not copyable; one thread at a time.

#include <cstdint>
#include <memory>

#include "foundation/base/auto_ustring.h"
#include "net/connectionsettings/client_credentials.h"
#include "net/sockets/address_family_preference.h"

// The state of a multi-leg security-package exchange (Negotiate, NTLM) kept between
// requests; the authentication layer defines it, and its destructor releases the
// package's context and then its credentials.
class SecurityPackageState {
public:
    virtual ~SecurityPackageState() = default;
};

struct HttpConnectionSettings {
    HttpConnectionSettings() = default;
    HttpConnectionSettings(const HttpConnectionSettings&) = delete;
    HttpConnectionSettings& operator=(const HttpConnectionSettings&) = delete;

    bool HasProxy() const { return !proxyHost.IsEmpty(); }

    AutoUString<UTF8> proxyUser;
    AutoUString<UTF8> proxyPassword;
    AutoUString<UTF8> proxyDomain;
    AutoUString<UTF8> serverUser;
    AutoUString<UTF8> serverPassword;
    AutoUString<UTF8> proxyHost;  // empty: no proxy
    std::uint16_t proxyPort = 0;
    bool basicDisallowed = false;
    bool rememberProxyAuthorization = false;  // set by a Basic proxy challenge
    bool tls12Only = false;
    ClientCredentials clientCredentials;
    AddressFamilyPreference addressFamily = AddressFamilyPreference::IPv4ThenIPv6;
    // Released with the settings; empty between exchanges.
    std::unique_ptr<SecurityPackageState> securityPackage;
    std::uint32_t maximumTokenSize = 0;
    AutoUString<UTF8> rememberedProxyAuthorization;
};
