/*
 * Looks the connect timeout up in the client settings at each call; no value is kept here in
 * between.
 */
#include "tool/settings/http_settings.h"

#include "foundation/system/named_setting.h"

std::uint32_t ReadConnectTimeoutSeconds() {
    constexpr std::int32_t kClientSetting = 2;
    constexpr std::uint32_t kDefaultSeconds = 10;
    return ConfigurationNumber(kClientSetting, "HTTPRequestSender", "Connect", "TimeoutSeconds",
                               kDefaultSeconds)
        .Value();
}
