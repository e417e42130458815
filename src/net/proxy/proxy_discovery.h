#pragma once
// DiscoverProxy: the proxy through which this machine reaches a URL when the user names
// none, as "[user:password@]host:port", or empty for a direct connection. The settings
// come from the environment (lower-case names first, then upper-case). Automatic
// discovery (WPAD) does not exist here: asking for it logs "Failed to get winhttp
// proxy: ..." on "debug" and answers empty. The answer may hold a password: callers
// must keep it out of logs and messages. Reads the environment, so it must not run
// while another thread changes it.

#include <string>
#include <string_view>

// The settings in the Windows forms: proxyList "http=h:p;https=h:p;h:p" (the last
// entry from all_proxy) and bypassList "host;*.domain;...".
struct ProxyConfiguration {
    bool autoDetect = false;
    std::string autoConfigURL;
    std::string proxyList;
    std::string bypassList;
};

// https_proxy, http_proxy and all_proxy as list entries (a leading "http://" and any
// path dropped), no_proxy as bypass entries (a domain also stands for its sub-domains;
// "*" for every host). Without any proxy variable the configuration asks for automatic
// discovery.
[[nodiscard]] ProxyConfiguration ReadProxyEnvironment();

// Discovery over a given configuration; an empty URL asks for the proxy of plain HTTP,
// then of HTTPS. Throws what URLInfo throws for a URL without a host.
[[nodiscard]] std::string DiscoverProxyWith(const ProxyConfiguration& configuration,
                                            std::string_view url);

// DiscoverProxyWith(ReadProxyEnvironment(), url). The user agent names the caller to an
// automatic discovery, which this platform lacks.
[[nodiscard]] std::string DiscoverProxy(std::string_view url, std::string_view userAgent);
