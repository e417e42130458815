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

HTTPSMode MakeHTTPSMode(HTTPSChoice choice) {
    switch (choice) {
        case HTTPSChoice::DoNotUse:
            return HTTPSMode::Never;
        case HTTPSChoice::Use:
            return HTTPSMode::Always;
        case HTTPSChoice::NotGiven:
            break;
    }
    return HTTPSMode::Preferred;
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
    ParseProxyOption(settings.proxy, options.proxy);
    settings.https.mode = MakeHTTPSMode(options.httpsChoice);
    settings.https.caFile =
        options.caFile ? *options.caFile : FileLocation(toolFolder, kDefaultCAFileName);
    return settings;
}
