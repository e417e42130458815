#include "net/http/http_request_options.h"

#include "foundation/system/named_setting.h"

namespace {

// Client settings store: a decimal text under the client settings key.
constexpr std::int32_t kClientSettingKind = 2;

}  // namespace

Interruptor& GetNeverInterruptor() {
    static Interruptor never;
    return never;
}

HTTPRequestOptions::HTTPRequestOptions()
    : connectTimeoutMicroseconds(
          static_cast<std::int64_t>(ConfigurationNumber(kClientSettingKind, "HTTPRequestSender",
                                                        "Connect", "TimeoutSeconds", 10)
                                        .Value()) *
          1'000'000) {}
