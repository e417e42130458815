#pragma once
// The settings of one gathering run, handed down unchanged to every site it gathers: how
// the requests go out (proxy, HTTPS, time-out), what is printed and logged (verbose,
// debug) and where temporary folders and files go. A value; the proxy is borrowed and
// must outlive the settings.

#include <cstdint>
#include <optional>

#include "foundation/files/file_location.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/https_config.h"

enum class GatherVerbose { Off, On };
enum class GatherDebug { Off, On };

struct GatherSettings {
    const ProxyInfo& proxy;
    HTTPSConfig https{};
    // 0 keeps the default time-outs.
    std::uint32_t timeoutSeconds = 0;
    GatherVerbose verbose = GatherVerbose::Off;
    GatherDebug debug = GatherDebug::Off;
    // None: the system's temporary folder.
    std::optional<FileLocation> temporaryRoot{};
};
