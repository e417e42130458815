/*
 * Builds the network settings from the command line options. MakeNetworkSettings checks the
 * proxy's form before parsing it, and both failure paths use one text already stripped of
 * credentials.
 */
#include "tool/startup/network_settings.h"

#include "data/text/regex.h"
#include "foundation/errors/failure_context.h"
#include "foundation/templates/message_template.h"

bool MatchesProxyFormat(std::string_view proxy) {
    // The host may hold neither ":" nor "@", so in "user:p@ss@proxy:1" the optional group must
    // reach the last "@". "user@proxy" fails because that group needs a colon.
    URegex pattern("^(.+:.+@)?[^:@]+(:\\d+)?$");
    return pattern.Matches(proxy);
}

std::string_view ProxyTextWithoutCredentials(std::string_view proxy) {
    // Searching from the end keeps a password's own "@" out of the result: "user:p@ss@proxy:1"
    // gives "proxy:1", where the first "@" would give "ss@proxy:1".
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
    const std::string shownProxy(ProxyTextWithoutCredentials(options.proxy));
    if (!options.proxy.empty() && !MatchesProxyFormat(options.proxy)) {
        log.PrintAndLog(FormatText(LiteralFormatText("ERROR: Invalid proxy format {proxy}. Valid "
                                                     "format is [user:password@]host[:port].")
                                       .Append(shownProxy))
                            .view());
        throw InvalidProxyFormat(UTF8Message{"The -proxy value " + shownProxy +
                                             " is not of the form [user:password@]host[:port]."});
    }
    NetworkSettings settings;
    try {
        ParseProxyOption(settings.proxy, options.proxy);
    } catch (...) {
        // The pattern doesn't limit the number of port digits, so "proxy:99999999999" passes it
        // and fails only in the parse.
        RethrowWithContext("The -proxy value " + shownProxy + " cannot be used");
    }
    settings.https.mode = MakeHTTPSMode(options.httpsChoice);
    settings.https.caFile =
        options.caFile ? *options.caFile : FileLocation(toolFolder, kDefaultCAFileName);
    return settings;
}
