#pragma once
// The network settings that the roads using the network are given: the proxy text of
// -proxy, checked against [user:password@]host[:port], and the HTTPS settings (the
// choice of -usehttps/-no-usehttps and the CA file: -cacert, else "ca-bundle.crt" in the
// tool folder, not checked here). A refused proxy is reported without its
// "user:password@" part and throws InvalidProxyFormat. Main thread.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "tool/options/command_line_options.h"
#include "tool/toollog/tool_logger.h"

class InvalidProxyFormat : public DebuggableException {};

struct HTTPSConfig {
    HTTPSChoice mode = HTTPSChoice::NotGiven;
    FileLocation caFile;
};

struct NetworkSettings {
    // Empty for no proxy.
    std::string proxy;
    HTTPSConfig https;
};

inline constexpr std::string_view kDefaultCAFileName = "ca-bundle.crt";

[[nodiscard]] bool MatchesProxyFormat(std::string_view proxy);
// The text after the last "@": what a message may show of a proxy text.
std::string_view ProxyTextWithoutCredentials(std::string_view proxy);

NetworkSettings MakeNetworkSettings(const CommandLineOptions& options,
                                    const FileLocation& toolFolder, ToolLogger& log);
