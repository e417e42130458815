#pragma once
// The process-wide settings of the file download jobs: the -proxy value, the HTTPS
// choice with its CA file, and the -timeout value in seconds (0: not given). Written by
// the main thread before the first job starts, then only read, without a lock.

#include <cstdint>

#include "history/httpsettings/https_config.h"
#include "history/httpsettings/server_proxy_info.h"

void SetDownloadSettings(const ServerProxyInfo& proxy, const HTTPSConfig& https,
                         std::uint32_t timeoutSeconds);

const ServerProxyInfo& DownloadProxyInfo();
const HTTPSConfig& DownloadHTTPSConfig();
std::uint32_t DownloadTimeoutSeconds();
