/*
 * Keeps one set of download settings for the whole process, replaced as a group by one setter and
 * read through three getters.
 */
#include "history/filejobs/download_settings.h"

namespace {

struct DownloadSettings {
    ServerProxyInfo proxy;
    HTTPSConfig https;
    std::uint32_t timeoutSeconds = 0;
};

// Built on first use, so a caller never meets an unconstructed object; until the setter runs, the
// time-out reads 0.
DownloadSettings& Settings() {
    static DownloadSettings settings;
    return settings;
}

}  // namespace

void SetDownloadSettings(const ServerProxyInfo& proxy, const HTTPSConfig& https,
                         std::uint32_t timeoutSeconds) {
    Settings().proxy.Assign(proxy);
    Settings().https = https;
    Settings().timeoutSeconds = timeoutSeconds;
}

const ServerProxyInfo& DownloadProxyInfo() { return Settings().proxy; }
const HTTPSConfig& DownloadHTTPSConfig() { return Settings().https; }
std::uint32_t DownloadTimeoutSeconds() { return Settings().timeoutSeconds; }
