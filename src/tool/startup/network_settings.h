#pragma once
// The network settings that the roads using the network are given: the proxy of -proxy,
// checked against [user:password@]host[:port] and then parsed (no proxy without the
// option), and the HTTPS settings (-usehttps: Always, -no-usehttps: Never, neither:
// Preferred; the CA file: -cacert, else "ca-bundle.crt" in the tool folder, not checked
// here). A refused proxy is reported without its "user:password@" part and throws
// InvalidProxyFormat; a port above 4294967295 throws FailureInContext naming the value.
// Main thread.

#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "history/httpsettings/https_config.h"
#include "history/httpsettings/server_proxy_info.h"
#include "history/toollog/tool_logger.h"
#include "tool/options/command_line_options.h"

// Its text names the -proxy value (without credentials) and the form it must take.
class InvalidProxyFormat : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

struct NetworkSettings {
    ServerProxyInfo proxy;
    HTTPSConfig https;
};

inline constexpr std::string_view kDefaultCAFileName = "ca-bundle.crt";

[[nodiscard]] bool MatchesProxyFormat(std::string_view proxy);
// The text after the last "@": what a message may show of a proxy text.
std::string_view ProxyTextWithoutCredentials(std::string_view proxy);

[[nodiscard]] HTTPSMode MakeHTTPSMode(HTTPSChoice choice);

NetworkSettings MakeNetworkSettings(const CommandLineOptions& options,
                                    const FileLocation& toolFolder, ToolLogger& log);
