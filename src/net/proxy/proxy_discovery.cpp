#include "net/proxy/proxy_discovery.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "foundation/errors/windows_error.h"
#include "foundation/log/log_line.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"
#include "foundation/url/url_info.h"
#include "net/proxy/proxy_lists.h"
#include "net/sockets/ip_address.h"

namespace {

// Used when discovery is asked without a URL.
constexpr std::string_view kDefaultDiscoveryURL = "http://sync.ferrio.invalid/";

// WinHTTP's code for a failed automatic discovery.
constexpr std::int32_t kAutoDetectionFailed = 12180;

class WinHttpMessages : public Windows::MessageModule {
public:
    std::optional<std::string> FindMessage(std::uint32_t code) const override {
        if (code == static_cast<std::uint32_t>(kAutoDetectionFailed)) {
            return "Automatic proxy discovery is not available on this system.";
        }
        return std::nullopt;
    }
};

std::string EnvironmentValue(const std::string& lowerName) {
    for (const std::string& name : {lowerName, UpperCaseCopy(lowerName)}) {
        const char* value = std::getenv(name.c_str());
        if (value != nullptr && *value != '\0') return std::string(TrimWhitespace(value));
    }
    return {};
}

// "http://user:password@host:port/" as "user:password@host:port"; another scheme stays.
std::string ProxyEntry(std::string_view value) {
    constexpr std::string_view kHttp = "http://";
    if (value.size() >= kHttp.size() && EqualIgnoringCase(value.substr(0, kHttp.size()), kHttp)) {
        value.remove_prefix(kHttp.size());
    }
    std::size_t schemeEnd = value.find("://");
    std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    return std::string(value.substr(0, value.find('/', authorityStart)));
}

// no_proxy's comma-separated hosts and domains as bypass entries.
std::string BypassList(std::string_view noProxy) {
    std::string list;
    auto add = [&list](std::string_view entry) {
        if (!list.empty()) list += ';';
        list += entry;
    };
    for (std::string_view piece :
         SplitText(noProxy, ",", PieceTrimming::Whitespace, EmptyPieces::Drop)) {
        if (piece == "*") {
            add("*");
            continue;
        }
        if (piece.substr(0, 2) == "*.") piece.remove_prefix(1);
        if (piece.substr(0, 1) == ".") piece.remove_prefix(1);
        if (piece.empty()) continue;
        add(piece);
        if (!ParseIPAddress(piece, OnParseError::ReturnInvalid).IsValid()) {
            add("*." + std::string(piece));
        }
    }
    return list;
}

const WinHttpMessages& GetWinHttpMessages() {
    static const WinHttpMessages messages;
    return messages;
}

// Stands where WinHTTP's automatic discovery ran; it always fails here.
std::string AutomaticDiscovery() {
    if (IsLogChannelEnabled("debug")) {
        Windows::Error failure(kAutoDetectionFailed, &GetWinHttpMessages());
        LogLine("debug") << "Failed to get winhttp proxy: " << failure.GetMessageText();
    }
    return {};
}

std::string SchemeOf(std::string_view url) { return std::string(URLInfo(url).GetScheme()); }

}  // namespace

ProxyConfiguration ReadProxyEnvironment() {
    ProxyConfiguration configuration;
    std::vector<std::string> entries;
    if (std::string value = EnvironmentValue("http_proxy"); !value.empty()) {
        entries.push_back("http=" + ProxyEntry(value));
    }
    if (std::string value = EnvironmentValue("https_proxy"); !value.empty()) {
        entries.push_back("https=" + ProxyEntry(value));
    }
    if (std::string value = EnvironmentValue("all_proxy"); !value.empty()) {
        entries.push_back(ProxyEntry(value));
    }
    for (const std::string& entry : entries) {
        if (!configuration.proxyList.empty()) configuration.proxyList += ';';
        configuration.proxyList += entry;
    }
    configuration.autoDetect = entries.empty();
    configuration.bypassList = BypassList(EnvironmentValue("no_proxy"));
    return configuration;
}

std::string DiscoverProxyWith(const ProxyConfiguration& configuration, std::string_view url) {
    bool automatic = configuration.autoDetect || !configuration.autoConfigURL.empty();
    if (url.empty()) {
        if (!automatic) {
            for (std::string_view scheme : {"http", "https"}) {
                std::string proxy = SelectProxyFromList(scheme, configuration.proxyList);
                if (!proxy.empty()) return proxy;
            }
        }
        return DiscoverProxyWith(configuration, kDefaultDiscoveryURL);
    }
    if (automatic) return AutomaticDiscovery();
    if (IsProxyBypassed(url, configuration.bypassList)) return {};
    return SelectProxyFromList(SchemeOf(url), configuration.proxyList);
}

std::string DiscoverProxy(std::string_view url, std::string_view) {
    return DiscoverProxyWith(ReadProxyEnvironment(), url);
}
