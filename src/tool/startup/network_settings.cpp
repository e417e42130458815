#include "tool/startup/network_settings.h"

#include "data/text/regex.h"
#include "foundation/templates/message_template.h"

bool MatchesProxyFormat(std::string_view proxy) {
    URegex pattern("^(.+:.+@)?[^:@]+(:\\d+)?$");
    return pattern.Matches(proxy);
}

std::string_view ProxyTextWithoutCredentials(std::string_view proxy) {
    const std::size_t at = proxy.rfind('@');
    return at == std::string_view::npos ? proxy : proxy.substr(at + 1);
}

NetworkSettings MakeNetworkSettings(const CommandLineOptions& options,
                                    const FileLocation& toolFolder, ToolLogger& log) {
    if (!options.proxy.empty() && !MatchesProxyFormat(options.proxy)) {
        log.PrintAndLog(FormatText(LiteralFormatText("ERROR: Invalid proxy format {proxy}. Valid "
                                                     "format is [user:password@]host[:port].")
                                       .Append(ProxyTextWithoutCredentials(options.proxy)))
                            .view());
        throw InvalidProxyFormat();
    }
    NetworkSettings settings;
    settings.proxy = options.proxy;
    settings.https.mode = options.httpsChoice;
    settings.https.caFile =
        options.caFile ? *options.caFile : FileLocation(toolFolder, kDefaultCAFileName);
    return settings;
}
