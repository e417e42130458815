/*
 * Builds what a gather sends, namely its request options and header sets, and works out the
 * address of a diff from the list's diff URL or the fallback base URL. The functions share no
 * state, so they can be called in any order.
 */
#include "tool/gather/gather_protocol.h"

#include <algorithm>

#include "data/codecs/url_codec.h"
#include "data/text/url_texts.h"
#include "foundation/url/url_character_sets.h"
#include "net/requester/proxy_settings.h"

namespace {

// The 64-bit type widens the products below: the largest time-out, 4,294,967,295 seconds, becomes
// 4,294,967,295,000,000 microseconds, which 32 bits could not hold.
constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

}  // namespace

HTTPRequestOptions MakeGatherRequestOptions(const HTTPSConfig& https, Interruptor& interruptor,
                                            const ProxyInfo& proxy, std::uint32_t timeoutSeconds) {
    HTTPRequestOptions options;
    options.userAgent = kGatherUserAgent;
    options.interruptor = &interruptor;
    ApplyProxyInfo(options, proxy);
    options.httpsMode = https.mode;
    if (https.mode != HTTPSMode::Never) SetCAFile(options, https.caFile);
    // At 0 both fields stay untouched, which keeps their defaults; writing a 0 would replace them.
    if (timeoutSeconds > 0) {
        options.inactivityLimitMicroseconds = timeoutSeconds * kMicrosecondsPerSecond;
        options.connectTimeoutMicroseconds =
            std::min(timeoutSeconds, kGatherMaximumConnectSeconds) * kMicrosecondsPerSecond;
    }
    return options;
}

HTTPHeaderMap MakeDirectoryHeaders(std::uint32_t clientSiteVersion) {
    HTTPHeaderMap headers;
    headers.Add("x_corvane_directory", "signed");
    headers.Add("Pragma", "no-cache");
    headers.Add("Cache-Control", "no-cache");
    headers.Add("x_corvane_client_site_version", std::to_string(clientSiteVersion));
    headers.Add("x_corvane_last_server_date", "<enterprisemirror>");
    headers.Add("x_corvane_client_valid", "true");
    return headers;
}

HTTPHeaderMap MakeFileHeaders() {
    HTTPHeaderMap headers("Connection: Keep-Alive\r\n");
    return headers;
}

std::string DiffFileName(std::uint32_t fromVersion) {
    return "__diffsite" + std::to_string(fromVersion);
}

std::optional<std::string> ResolveDiffURL(std::string_view diffName, std::string_view listDiffURL,
                                          std::string_view diffBaseURL) {
    const std::string_view base = listDiffURL.empty() ? diffBaseURL : listDiffURL;
    if (base.empty()) return std::nullopt;
    // A colon in the first segment of a relative reference would be read as the end of a scheme,
    // so it is encoded too: "a b:c" becomes "a%20b%3ac".
    const std::string segment = URLEncodeText(diffName.data(), diffName.data() + diffName.size(),
                                              GetURLRelativeFirstSegmentCharacterSet());
    return ResolveURLReference(segment, base);
}
