#pragma once
// The proxy of the interactive exchange, the first that applies: the -proxy proxy when
// it names a host; the machine's relay proxy when it names a server; else the proxy that
// discovery (the environment) gives for the maker's internet service address, also when
// that is none. The address is the machine setting "Software\Corvane\Ferrio" /
// "ProxyDiscoveryAddress" (a host with an optional path); empty, its default, means no
// discovery and no proxy. Passwords travel only inside the records. One thread.

#include <string>
#include <string_view>

#include "foundation/system/proxy_info.h"
#include "history/httpsettings/server_proxy_info.h"
#include "net/http/http_request_options.h"

[[nodiscard]] std::string ReadProxyDiscoveryAddress();

// Fills `chosen`; discovery asks for "https://{address}" with HTTPSMode::Always, else
// "http://{address}". Throws the proxy record's numeral errors for a discovered port.
void ChooseGUIProxy(const ServerProxyInfo& option, const ProxyInfo& relay,
                    std::string_view discoveryAddress, HTTPSMode mode, ServerProxyInfo& chosen);
