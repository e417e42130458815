/*
 * Settles on one proxy by trying the sources in order and returning as soon as one names a host,
 * so a later source is not consulted once an earlier one has won.
 */
#include "tool/interactive/gui_proxy.h"

#include "foundation/system/named_setting.h"
#include "net/proxy/proxy_discovery.h"

std::string ReadProxyDiscoveryAddress() {
    return ConfigurationString(kMachineSetting, "Ferrio", "", "ProxyDiscoveryAddress", "").Value();
}

void ChooseGUIProxy(const ServerProxyInfo& option, const ProxyInfo& relay,
                    std::string_view discoveryAddress, HTTPSMode mode, ServerProxyInfo& chosen) {
    if (!option.GetProxyHost().empty()) {
        chosen.Assign(option);
        return;
    }
    if (const std::string server = relay.GetProxyHost(); !server.empty()) {
        // The user decides about the password: with an empty user the relay's password is not
        // asked for, and the record gets an empty one.
        const std::string user = relay.GetProxyUser();
        chosen.Set(
            server, std::to_string(relay.GetProxyPort()), user,
            user.empty() ? std::string() : relay.GetProxyPassword(), relay.GetProxyExceptionList(),
            relay.GetProxyAuthMethods(),
            relay.UseProxySecureTunnel() ? ProxyTunnel::Secure : ProxyTunnel::Direct,
            relay.UseProxyForDownstream() ? ProxyDownstream::Used : ProxyDownstream::NotUsed);
        return;
    }
    std::string discovered;
    // Without an address `discovered` stays empty but is still parsed below, so this path ends in
    // the same call as a discovery that found nothing.
    if (!discoveryAddress.empty()) {
        const std::string scheme = mode == HTTPSMode::Always ? "https://" : "http://";
        discovered = DiscoverProxy(scheme + std::string(discoveryAddress), "Ferrio");
    }
    ParseProxyOption(chosen, discovered);
}
