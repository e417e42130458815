#pragma once
// Fetching the vendor's WebUI site list: a GET with "no-cache" headers and the user agent
// "FerrioCLI {version}", through a requester that owns its sender, under the proxy (when
// given) and the HTTPS mode of the run (its CA file for the modes that use HTTPS). A
// failed download throws the HTTP layer's exception and leaves no file behind. Main
// thread.

#include <string>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/https_config.h"
#include "history/webui/webui_site_list.h"

// The list's path on the vendor's software-download server.
inline constexpr std::string_view kWebUISiteListPath = "/download/webui/webui-urls.inf";
inline constexpr std::string_view kWebUISiteListUserAgent = "FerrioCLI 9.5.13.130";

// The list's address on the server ("scheme://host[:port]", a trailing "/" allowed).
[[nodiscard]] std::string MakeWebUISiteListAddress(std::string_view server);

// GETs the list into the target file; no proxy when proxy is null.
void RequestWebUISiteList(const FileLocation& target, std::string_view listAddress,
                          const ProxyInfo* proxy, const HTTPSConfig& https, WebUIVerbose verbose);

// Downloads the list into a temporary file of the system's temporary folder (removed
// again in every case) and parses it; ReadWebUISiteList's errors too.
[[nodiscard]] WebUISiteList LoadWebUISiteList(std::string_view listAddress, const ProxyInfo* proxy,
                                              const HTTPSConfig& https, WebUIVerbose verbose);
