#pragma once
// The options of one file-job attempt: the job's user agent, redirects followed, the
// proxy, the HTTPS choice and CA file (without one, peer verification is off and that
// is traced), the job's interruptor, and the time-outs: connect 15 s and inactivity
// 30 s, or with a -timeout of n seconds inactivity n s and connect min(n, 300) s (logged
// on the "debug" channel). The interruptor is not owned. Throws only trace-file errors.

#include <cstdint>

#include "foundation/progress/interruptor.h"
#include "history/httpsettings/https_config.h"
#include "history/httpsettings/server_proxy_info.h"
#include "net/http/http_request_options.h"

[[nodiscard]] HTTPRequestOptions MakeFileJobOptions(const ServerProxyInfo& proxy,
                                                    const HTTPSConfig& https,
                                                    std::uint32_t timeoutSeconds,
                                                    Interruptor& interruptor);
